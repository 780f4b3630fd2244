#pragma once

#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "libs/finder-features/SupportedFinderApp.h"
#include "platform/api/Folders.h"
#include "platform/api/Workspace.h"

namespace parvex::finder {

/// Tells which applications are installed: by bundle identifier, by path, or by the name of a bundle.
class FinderAppInstallationDetector {
public:
    using Names = std::set<std::string>;

    /// Asks the workspace, and scans "/Applications" and the user's own, which can take a while.
    FinderAppInstallationDetector(const FileSystem& files, const platform::Workspace& workspace,
                                  const platform::Folders& folders);

    [[nodiscard]] bool isInstalled(const SupportedFinderApp& app) const;
    /// Scans once for all of them.
    [[nodiscard]] Names installedIdentifiers(std::span<const SupportedFinderApp> apps) const;
    /// The applications that these actions open and that are not installed, found in one scan. The file manager's
    /// menu leaves their actions out, and the settings window marks them, so that both tell the same.
    [[nodiscard]] Names missingApps(std::span<const FinderContextMenuAction> actions,
                                    const FinderFeaturePreferenceSnapshot& preferences) const;
    /// The installed ones first, and each group by name.
    [[nodiscard]] std::vector<SupportedFinderApp> sortedByAvailability(std::vector<SupportedFinderApp> apps) const;

    std::function<std::optional<Path>(std::string_view)> applicationURLForBundleIdentifier;
    std::function<Names()> installedApplicationNames;

private:
    [[nodiscard]] bool hasKnownPlace(const SupportedFinderApp& app) const;

    const FileSystem& files_;
};

/// The applications that the actions open, in order, repeats included.
[[nodiscard]] std::vector<SupportedFinderApp> appsOpenedBy(std::span<const FinderContextMenuAction> actions,
                                                           const FinderFeaturePreferenceSnapshot& preferences);

/// The preferred copy of the application with that bundle identifier.
[[nodiscard]] std::optional<Path> applicationURL(const platform::Workspace& workspace,
                                                 std::string_view bundleIdentifier);

/// By its bundle identifier, else by its path, else by one of its names.
[[nodiscard]] std::optional<Path> locateApplicationURL(const SupportedFinderApp& app,
                                                       const platform::Workspace& workspace, const FileSystem& files);

} // namespace parvex::finder
