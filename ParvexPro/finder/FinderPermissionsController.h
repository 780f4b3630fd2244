#pragma once

#include "ParvexPro/finder/ParvexProFinderExtensionController.h"
#include "ParvexPro/finder/SystemSettings.h"
#include "libs/finder-features/FinderFeaturePreferences.h"
#include "platform/api/Scheduler.h"

namespace parvex::finder {

enum class ExtensionStatus {
    unavailable,
    installRequired,
    notEnabled,
    menuHidden, ///< enabled, but the context menus are switched off
    enabled,
};

[[nodiscard]] bool isEnabled(ExtensionStatus status);
[[nodiscard]] std::string statusText(ExtensionStatus status);

/// What the Finder features need from the system, and the flows that ask for it. The window, the status menu and App
/// Permissions all show this one state. Main thread only.
class FinderPermissionsController {
public:
    FinderPermissionsController(const FinderServices& services, const FinderFeaturePreferences& preferences);

    [[nodiscard]] const Published<ExtensionStatus>& extensionStatus() const { return extensionStatus_; }
    [[nodiscard]] const Published<bool>& fullDiskAccessStatus() const { return fullDiskAccessStatus_; }
    [[nodiscard]] bool canGrantFullDiskAccess() const { return fullDiskAccess_.canBeGranted(); }

    /// These two answer whether it is granted.
    bool refreshExtensionStatus();
    bool refreshFullDiskAccessStatus();
    /// These two do not wait for the registry's tool.
    void refreshExtensionStatusInBackground();
    void updateRegistrationsInBackground();

    void enableExtension();
    void revokeExtensionPermission();
    void openFullDiskAccessSettings();

    void cancelPolls();
    /// For quitting: also drops the answers of background work.
    void cancelAll();

private:
    /// Refreshes right away and then at intervals, until the permission is there or the passes are used up.
    void poll(platform::Timer& task, Seconds delay, Seconds interval, int passes,
              bool (FinderPermissionsController::*refresh)());
    void setExtensionStatus(ExtensionStatus status);
    void showInstallAlert() const;

    const FinderServices services_;
    const FinderFeaturePreferences& preferences_;
    const ParvexProFinderExtensionController extensionController_;
    const FullDiskAccess fullDiskAccess_;
    Published<ExtensionStatus> extensionStatus_{ExtensionStatus::notEnabled};
    Published<bool> fullDiskAccessStatus_;
    platform::Timer extensionStatusRefreshTask_;
    platform::Timer fullDiskAccessStatusRefreshTask_;
    Lifetime pendingAnswers_;
};

} // namespace parvex::finder
