#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Folders.h"

namespace parvex::platform {

/// The user's folders by HOME, TMPDIR and the XDG variables. It creates only the temporary folder, and throws
/// `FileError` when there is no private place for one.
[[nodiscard]] Folders userFolders(const FileSystem& files);

/// The desktop of an X display as a file name: ":0", ":00", ":0.1", "unix:0" and "unix/:0" are one, "display-0",
/// and "host:10.0" and "tcp/host:010" are "display-host-10". Empty for no display.
[[nodiscard]] std::string sessionOfDisplay(std::string_view display);

/// XDG_CONFIG_HOME, with links resolved.
[[nodiscard]] Path configurationFolder(const FileSystem& files);
/// Where the domains of settings are kept.
[[nodiscard]] Path preferencesFolder(const FileSystem& files);

} // namespace parvex::platform
