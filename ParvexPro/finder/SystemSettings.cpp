#include "ParvexPro/finder/SystemSettings.h"

#include "libs/finder-features/FinderAppInstallationDetector.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr auto fullDiskAccessAddresses = std::to_array<std::string_view>({
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
    "x-apple.systempreferences:com.apple.preference.security?Privacy",
    "x-apple.systempreferences:com.apple.Security-Settings.extension?Privacy_AllFiles",
});

constexpr std::array intentFolders{"Library/Safari", "Library/Mail", "Library/Messages", "Library/Cookies",
                                   "Library/Application Support/AddressBook"};

} // namespace

bool canOpenSystemSettings(const platform::Workspace& workspace, std::span<const std::string_view> addresses) {
    const auto opens = [&](std::string_view address) {
        const auto url = Url::parse(address);
        return url && workspace.canOpen(*url);
    };
    const auto application = applicationURL(workspace, "com.apple.systempreferences");
    return std::ranges::any_of(addresses, opens) ||
           (application && workspace.canOpen(Url::fromPath(*application, Url::Kind::folder)));
}

bool openSystemSettings(platform::Workspace& workspace, std::span<const std::string_view> addresses) {
    for (const std::string_view address : addresses) {
        if (const auto url = Url::parse(address); url && workspace.open(*url)) {
            return true;
        }
    }
    const auto application = applicationURL(workspace, "com.apple.systempreferences");
    return application && workspace.open(Url::fromPath(*application, Url::Kind::folder));
}

std::vector<Path> FullDiskAccess::fullDiskAccessProbeURLs() const {
    const Path& home = services_.folders.home;
    return {home / "Library/Safari", home / "Library/Mail", home / "Library/Messages",
            "/Library/Application Support/com.apple.TCC"};
}

bool FullDiskAccess::hasProtectedFolders() const {
    return std::ranges::any_of(fullDiskAccessProbeURLs(),
                               [&](const Path& folder) { return services_.files.isFolder(folder); });
}

bool FullDiskAccess::canBeGranted() const {
    return hasProtectedFolders() && canOpenSystemSettings(services_.workspace, fullDiskAccessAddresses);
}

bool FullDiskAccess::hasFullDiskAccess() const {
    return std::ranges::any_of(fullDiskAccessProbeURLs(), [&](const Path& folder) { return tryListing(folder); });
}

void FullDiskAccess::registerFullDiskAccessIntent() const {
    for (const char* folder : intentFolders) {
        tryListing(services_.folders.home / folder);
    }
    services_.log.debug("full disk access intent registered");
}

bool FullDiskAccess::openFullDiskAccessPane() const {
    registerFullDiskAccessIntent();
    return openSystemSettings(services_.workspace, fullDiskAccessAddresses);
}

bool FullDiskAccess::tryListing(const Path& folder) const {
    // Most of the folders are not there at all, and each failed listing would be an exception, many times a minute.
    if (!services_.files.isFolder(folder)) {
        return false;
    }
    try {
        std::ignore = services_.files.list(folder);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

} // namespace parvex::finder
