#include "libs/finder-features/FinderAppInstallationDetector.h"

#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/foundation/Text.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::finder {
namespace {

using Names = FinderAppInstallationDetector::Names;

constexpr std::array applicationFolders{"/Applications", "/System/Applications", "/System/Applications/Utilities"};

/// Collects the names of application bundles, within bounds that keep a huge folder from stalling a window.
class ApplicationScan {
public:
    explicit ApplicationScan(const FileSystem& files) : files_(files) {}

    void scan(const Path& folder) {
        for (const std::string& entry : entries(folder)) {
            if (visitsLeft_ == 0 || namesLeft_ == 0) {
                return;
            }
            if (!entry.starts_with('.')) {
                visit(folder / entry);
            }
        }
    }

    [[nodiscard]] const Names& names() const { return names_; }

private:
    [[nodiscard]] std::vector<std::string> entries(const Path& folder) const {
        try {
            return files_.list(folder);
        } catch (const FileError&) {
            return {};
        }
    }

    void visit(const Path& item) {
        --visitsLeft_;
        if (files_.typeOf(item) != FileStatus::Type::folder) {
            return;
        }
        if (text::lowercased(pathExtension(item)) != "app") {
            scan(item);
        } else if (names_.insert(catalogueName(baseName(item))).second) {
            --namesLeft_;
        }
    }

    /// "iTerm2" is what the catalogue calls "iTerm".
    static std::string catalogueName(const std::string& bundleName) {
        for (const SupportedFinderApp& app : SupportedFinderApps::all()) {
            if (std::ranges::count(app.alternateDisplayNames, bundleName) > 0) {
                return app.displayName;
            }
        }
        return bundleName;
    }

    const FileSystem& files_;
    Names names_{"Terminal", "TextEdit", "neovim"};
    int visitsLeft_ = 5000;
    int namesLeft_ = 1000;
};

std::optional<Path> applicationByName(const platform::Workspace& workspace, const SupportedFinderApp& app) {
    for (const std::string& name : app.names()) {
        if (auto path = workspace.applicationNamed(name)) {
            return path;
        }
    }
    return std::nullopt;
}

Names scanApplicationNames(const FileSystem& files, const platform::Workspace& workspace, const Path& userFolder) {
    const Path systemFolder = "/Applications";
    ApplicationScan scan(files);
    scan.scan(systemFolder);
    if (standardized(userFolder) != systemFolder) {
        scan.scan(userFolder);
    }
    Names names = scan.names();
    for (const SupportedFinderApp& app : SupportedFinderApps::all()) {
        if (applicationByName(workspace, app)) {
            names.insert(app.displayName);
        }
    }
    return names;
}

bool isNamedIn(const Names& names, const SupportedFinderApp& app) {
    return std::ranges::any_of(app.names(), [&](const std::string& name) { return names.contains(name); });
}

} // namespace

FinderAppInstallationDetector::FinderAppInstallationDetector(const FileSystem& files,
                                                             const platform::Workspace& workspace,
                                                             const platform::Folders& folders)
    : applicationURLForBundleIdentifier(
          [&workspace](std::string_view identifier) { return applicationURL(workspace, identifier); }),
      installedApplicationNames([&files, &workspace, folder = folders.applications] {
          return scanApplicationNames(files, workspace, folder);
      }),
      files_(files) {}

bool FinderAppInstallationDetector::isInstalled(const SupportedFinderApp& app) const {
    return hasKnownPlace(app) || isNamedIn(installedApplicationNames(), app);
}

Names FinderAppInstallationDetector::installedIdentifiers(std::span<const SupportedFinderApp> apps) const {
    const Names names = installedApplicationNames();
    Names identifiers;
    for (const SupportedFinderApp& app : apps) {
        if (hasKnownPlace(app) || isNamedIn(names, app)) {
            identifiers.insert(app.identifier);
        }
    }
    return identifiers;
}

Names FinderAppInstallationDetector::missingApps(std::span<const FinderContextMenuAction> actions,
                                                 const FinderFeaturePreferenceSnapshot& preferences) const {
    const auto apps = appsOpenedBy(actions, preferences);
    if (apps.empty()) {
        return {};
    }
    const Names installed = installedIdentifiers(apps);
    Names missing;
    for (const SupportedFinderApp& app : apps) {
        if (!installed.contains(app.identifier)) {
            missing.insert(app.identifier);
        }
    }
    return missing;
}

std::vector<SupportedFinderApp>
FinderAppInstallationDetector::sortedByAvailability(std::vector<SupportedFinderApp> apps) const {
    const Names installed = installedIdentifiers(apps);
    std::ranges::stable_sort(apps, [&](const SupportedFinderApp& left, const SupportedFinderApp& right) {
        if (installed.contains(left.identifier) != installed.contains(right.identifier)) {
            return installed.contains(left.identifier);
        }
        return std::is_lt(text::collate(left.displayName, right.displayName, text::Collation::caseInsensitive));
    });
    return apps;
}

bool FinderAppInstallationDetector::hasKnownPlace(const SupportedFinderApp& app) const {
    return (app.bundleIdentifier && applicationURLForBundleIdentifier(*app.bundleIdentifier)) ||
           SupportedFinderApps::existingApplicationBundleURL(app.applicationPath, files_);
}

std::vector<SupportedFinderApp> appsOpenedBy(std::span<const FinderContextMenuAction> actions,
                                             const FinderFeaturePreferenceSnapshot& preferences) {
    std::vector<SupportedFinderApp> apps;
    for (const FinderContextMenuAction& action : actions) {
        if (auto app = preferences.appOpenedBy(action.kind)) {
            apps.push_back(std::move(*app));
        }
    }
    return apps;
}

std::optional<Path> applicationURL(const platform::Workspace& workspace, std::string_view bundleIdentifier) {
    const auto paths = workspace.applicationPaths(bundleIdentifier);
    return paths.empty() ? std::nullopt : std::optional(paths.front());
}

std::optional<Path> locateApplicationURL(const SupportedFinderApp& app, const platform::Workspace& workspace,
                                         const FileSystem& files) {
    if (auto known = app.bundleIdentifier ? applicationURL(workspace, *app.bundleIdentifier) : std::nullopt) {
        return known;
    }
    if (auto configured = SupportedFinderApps::existingApplicationBundleURL(app.applicationPath, files)) {
        return configured;
    }
    for (const char* folder : applicationFolders) {
        for (const std::string& name : app.names()) {
            if (auto named =
                    SupportedFinderApps::existingApplicationBundleURL(fmt::format("{}/{}.app", folder, name), files)) {
                return named;
            }
        }
    }
    return applicationByName(workspace, app);
}

} // namespace parvex::finder
