#pragma once

#include "libs/foundation/Path.h"

#include <optional>
#include <string>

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
    /// This desktop among the user's others, as a file name, such as "display-0"; empty where there is no desktop.
    /// Each desktop has its own instance of an application, so its locks and hand-over files are the desktop's.
    std::string session;

    [[nodiscard]] std::optional<Path> groupContainer(std::string_view appGroupIdentifier) const {
        return groupContainers ? std::optional(*groupContainers / appGroupIdentifier) : std::nullopt;
    }
    /// This desktop's own one of a lock, a socket or a hand-over file: in a folder of the session's name beside the
    /// user's one.
    [[nodiscard]] Path sessionPath(const Path& path) const {
        return session.empty() ? path : path.parent_path() / session / path.filename();
    }
};

} // namespace parvex::platform
