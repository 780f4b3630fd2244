#pragma once

namespace parvex::platform::file_manager_windows {

/// Where a file manager's plug-in answers on the session bus when it can show items in one of its windows that shows
/// their folder already. The application asks here before it asks the file manager itself.
inline constexpr const char* busName = "com.vellomarco.ParvexPro.FileManagerWindows";
/// Where the plug-in answers inside the desktop, for items of the desktop's folder, which it shows already.
inline constexpr const char* desktopBusName = "com.vellomarco.ParvexPro.DesktopIcons";
inline constexpr const char* objectPath = "/com/vellomarco/ParvexPro/RevealService";
inline constexpr const char* interfaceName = "com.vellomarco.ParvexPro.RevealService";
/// `ShowItems(as uris, s startupId)`
inline constexpr const char* showItems = "ShowItems";
/// What `ShowItems` fails with when no window shows the items' folder.
inline constexpr const char* notShown = "com.vellomarco.ParvexPro.RevealService.NotShown";

} // namespace parvex::platform::file_manager_windows
