#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/PermissionGuidancePanel.h"
#include "platform/api/Defaults.h"
#include "platform/api/Permissions.h"

namespace parvex::app {

/// Asks the user for the permissions that several features share: Accessibility and Input Monitoring.
class PermissionRequests {
public:
    PermissionRequests(const platform::Screens& screens, platform::Permissions& permissions,
                       platform::Defaults& defaults, platform::Workspace& workspace, std::string applicationName);

    /// The system asks only once in an installation's life; after that the user needs our guidance.
    bool requestAccessibility();
    void showAccessibilityGuidance();

    /// Their rows of the App Permissions window.
    [[nodiscard]] std::vector<ui::PermissionEntry> entries();

private:
    void requestInputMonitoring();
    [[nodiscard]] ui::PermissionEntry entry(platform::Permission permission, std::string_view title,
                                            std::string_view purpose, std::function<void()> request) const;

    platform::Permissions& permissions_;
    platform::Defaults& defaults_;
    std::string applicationName_;
    ui::PermissionGuidancePanel guidance_;
};

} // namespace parvex::app
