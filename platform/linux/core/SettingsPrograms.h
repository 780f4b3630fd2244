#pragma once

#include "libs/foundation/Url.h"

#include <vector>

namespace parvex::platform {

/// The command that shows what the product means by that address of System Settings, on the desktop whose names are
/// given as in XDG_CURRENT_DESKTOP. Empty for any other URL, and where that desktop has nothing of the kind.
[[nodiscard]] std::vector<std::string> settingsCommand(const Url& url, std::string_view desktopNames);

} // namespace parvex::platform
