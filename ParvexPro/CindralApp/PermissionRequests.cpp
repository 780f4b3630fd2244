#include "ParvexPro/CindralApp/PermissionRequests.h"

#include "libs/shared-core/Localization.h"

namespace parvex::app {
namespace {

using platform::Permission;

constexpr std::string_view nativePromptShownKey = "parvex.accessibilityNativePromptShown";

} // namespace

PermissionRequests::PermissionRequests(const platform::Screens& screens, platform::Permissions& permissions,
                                       platform::Defaults& defaults, platform::Workspace& workspace,
                                       std::string applicationName)
    : permissions_(permissions),
      defaults_(defaults),
      applicationName_(std::move(applicationName)),
      guidance_(screens, workspace) {}

bool PermissionRequests::requestAccessibility() {
    if (permissions_.isGranted(Permission::accessibility)) {
        return true;
    }
    if (!defaults_.storedBool(nativePromptShownKey).value_or(false)) {
        defaults_.set(nativePromptShownKey, true);
        return permissions_.request(Permission::accessibility);
    }
    showAccessibilityGuidance();
    return false;
}

void PermissionRequests::showAccessibilityGuidance() {
    guidance_.show(ui::PermissionGuidancePanel::Guidance::accessibility(applicationName_));
}

void PermissionRequests::requestInputMonitoring() {
    if (permissions_.request(Permission::inputMonitoring) || permissions_.isPromptPending()) {
        return;
    }
    guidance_.show({
        .paneUrl = "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent",
        .title = localizedString("Allow Input Monitoring"),
        .steps = {localizedFormat("Find %@ in the Input Monitoring list, or add it.", applicationName_),
                  localizedString("Turn its switch on.")},
    });
}

std::vector<ui::PermissionEntry> PermissionRequests::entries() {
    return {
        entry(Permission::accessibility, "Accessibility",
              "Arranging and outlining windows, and changing what keys, buttons and the scroll wheel do.",
              [this] { requestAccessibility(); }),
        entry(Permission::inputMonitoring, "Input Monitoring",
              "Telling your mice apart, and noticing the keys and buttons that you have remapped.",
              [this] { requestInputMonitoring(); }),
    };
}

ui::PermissionEntry PermissionRequests::entry(Permission permission, std::string_view title, std::string_view purpose,
                                              std::function<void()> request) const {
    ui::PermissionEntry entry{.title = localizedString(title),
                              .purpose = localizedString(purpose),
                              .isUpToTheUser = permissions_.isUpToTheUser(permission)};
    if (permissions_.isGranted(permission)) {
        entry.state = ui::PermissionEntry::State::granted;
    } else {
        entry.buttonTitle = localizedString("Allow...");
        entry.action = std::move(request);
    }
    return entry;
}

} // namespace parvex::app
