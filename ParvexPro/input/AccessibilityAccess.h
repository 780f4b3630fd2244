#pragma once

#include "platform/api/Permissions.h"
#include "platform/api/Workspace.h"

namespace parvex::input {

/// The Accessibility permission, as the settings windows show it and ask for it. Main thread only.
class AccessibilityAccess {
public:
    AccessibilityAccess(platform::Permissions& permissions, platform::Workspace& workspace)
        : permissions_(permissions), workspace_(workspace) {}

    [[nodiscard]] bool isGranted() const { return permissions_.isGranted(platform::Permission::accessibility); }

    /// Lets the system ask the user, unless it is granted.
    void prompt() const {
        if (!isGranted()) {
            permissions_.request(platform::Permission::accessibility);
        }
    }

    /// Where no settings hold the permission, a granted one leaves nothing to open.
    [[nodiscard]] bool canOpenSettings() const {
        const auto url = Url::parse(platform::accessibilitySettingsUrl);
        return url && workspace_.canOpen(*url);
    }

    void promptAndOpenSettings() const {
        prompt();
        if (const auto url = Url::parse(platform::accessibilitySettingsUrl)) {
            workspace_.open(*url);
        }
    }

private:
    platform::Permissions& permissions_;
    platform::Workspace& workspace_;
};

} // namespace parvex::input
