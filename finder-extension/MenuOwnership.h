#pragma once

#include "finder-extension/ExtensionConfiguration.h"
#include "libs/finder-features/FinderMenuOwnershipResolver.h"
#include "platform/api/Defaults.h"

namespace parvex::finder {

/// Whether this extension may show menus, and which application gets its requests. Every call asks the system again.
class MenuOwnership {
public:
    MenuOwnership(const ExtensionConfiguration& configuration, const FileSystem& files,
                  platform::DefaultsSuites& defaults, const platform::Workspace& workspace, platform::Logger log);

    /// True when the application has activated the menus, no legacy sibling is installed, and the family's rule names
    /// the containing application. The decision is logged.
    bool resolveFinderMenuOwnership() const;
    /// The owner by the family's rule, else the containing application.
    [[nodiscard]] std::string relayTargetBundleIdentifier() const;

private:
    [[nodiscard]] bool isActivated() const;
    [[nodiscard]] bool isLegacyAppInstalled() const;
    [[nodiscard]] bool isFamilyAppInstalled(std::string_view bundleIdentifier) const;
    [[nodiscard]] std::optional<std::string> installedFallback() const;

    const ExtensionConfiguration& configuration_;
    const FileSystem& files_;
    platform::DefaultsSuites& defaults_;
    const platform::Workspace& workspace_;
    platform::Logger log_;
    FinderMenuOwnershipResolver menuOwnershipResolver_{
        {familyBundleIdentifiers.begin(), familyBundleIdentifiers.end()}};
};

} // namespace parvex::finder
