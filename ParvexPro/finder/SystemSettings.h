#pragma once

#include "ParvexPro/finder/FinderServices.h"
#include "libs/foundation/Path.h"

#include <span>
#include <vector>

namespace parvex::finder {

/// Opens the first of the addresses that the system takes, else System Settings itself; false when nothing opened.
bool openSystemSettings(platform::Workspace& workspace, std::span<const std::string_view> addresses);
/// Whether `openSystemSettings` would find something to open.
[[nodiscard]] bool canOpenSystemSettings(const platform::Workspace& workspace,
                                         std::span<const std::string_view> addresses);

/// The permission to read protected folders. The system cannot be asked about it, so it is tried.
class FullDiskAccess {
public:
    explicit FullDiskAccess(FinderServices services) : services_(std::move(services)) {}

    [[nodiscard]] std::vector<Path> fullDiskAccessProbeURLs() const;
    /// False on a system that has no such folders, and so nothing to grant.
    [[nodiscard]] bool hasProtectedFolders() const;
    /// Only where there are such folders and settings that could let the application reach them.
    [[nodiscard]] bool canBeGranted() const;
    [[nodiscard]] bool hasFullDiskAccess() const;
    /// Reads protected folders, which is how an application gets onto the system's list.
    void registerFullDiskAccessIntent() const;
    bool openFullDiskAccessPane() const;

private:
    bool tryListing(const Path& folder) const;

    FinderServices services_;
};

} // namespace parvex::finder
