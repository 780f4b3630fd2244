#pragma once

#include "platform/linux/core/DesktopEntry.h"
#include "platform/linux/core/DesktopFolders.h"

#include <mutex>

namespace parvex::platform {

/// The applications that the desktop knows by their entries, and their icons. Any thread.
class DesktopApplications {
public:
    DesktopApplications(const FileSystem& files, const DesktopFolders& folders) : files_(files), folders_(folders) {}

    /// The user's own entry hides the system's of the same id.
    [[nodiscard]] std::optional<DesktopEntry> withIdentifier(std::string_view identifier) const;
    /// Reads all entries once, and again only after one was installed or removed.
    [[nodiscard]] std::optional<DesktopEntry> withExecutable(const Path& executable) const;

    /// The file that the entry's processes run, with links resolved. Nothing when the entry starts a shell, an
    /// interpreter or a sandbox, whose other processes are not this application.
    [[nodiscard]] std::optional<Path> executable(const DesktopEntry& entry) const;
    [[nodiscard]] std::optional<Path> iconFile(const DesktopEntry& entry, int size) const;

private:
    [[nodiscard]] std::vector<Date> folderDates() const;
    [[nodiscard]] std::map<Path, DesktopEntry> readIndex() const;

    const FileSystem& files_;
    const DesktopFolders& folders_;
    mutable std::mutex mutex_;
    mutable std::vector<Date> indexedDates_;
    mutable std::map<Path, DesktopEntry> byExecutable_;
};

} // namespace parvex::platform
