#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Folders.h"

namespace parvex::platform {

/// Where a Linux desktop keeps the things that the product's own `Folders` have no word for.
struct DesktopFolders {
    /// For sockets and locks, inside a folder that only this user can enter. Its users create it.
    Path runtime;
    /// Inside `runtime`, the sockets and notifications of this desktop's programs, which a second desktop of the
    /// same user does not reach.
    Path session;
    Path autostart;
    std::vector<Path> data;     ///< those that hold "applications" and "icons", the user's first
    std::vector<Path> programs; ///< PATH

    /// A name without "/" is looked up in `programs`.
    [[nodiscard]] std::optional<Path> findProgram(const FileSystem& files, std::string_view name) const;
};

inline constexpr unsigned privateFolderPermissions = 0700;

/// By the XDG variables; relative paths in them do not count.
[[nodiscard]] DesktopFolders currentDesktopFolders(const FileSystem& files, const Folders& folders);

} // namespace parvex::platform
