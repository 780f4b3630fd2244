#pragma once

#include "libs/foundation/Path.h"

#include <optional>

namespace parvex::platform {

/// Where the user's things are. Links in these paths are already resolved, so that the rule against links only
/// judges what lies below them. Nothing is created by knowing them.
struct Folders {
    Path home;
    Path applicationSupport;
    Path applications;
    Path caches;
    Path desktop;
    Path temporary; ///< exists, and only this user can enter it
    std::optional<Path> groupContainers;
    Path displayOverrides = "/Library/Displays/Contents/Resources/Overrides"; ///< the system's, not the user's

    [[nodiscard]] std::optional<Path> groupContainer(std::string_view appGroupIdentifier) const {
        return groupContainers ? std::optional(*groupContainers / appGroupIdentifier) : std::nullopt;
    }
};

} // namespace parvex::platform
