#include "ParvexPro/finder/FinderPermissionsController.h"

#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "platform/api/Dialogs.h"

namespace parvex::finder {
namespace {

using platform::Alert;
using Controller = ParvexProFinderExtensionController;

constexpr Seconds extensionPollInterval = 750ms;
constexpr int extensionPollPasses = 30;
constexpr Seconds fullDiskAccessPollInterval = 1s;
constexpr int fullDiskAccessPollPasses = 60;

/// Any thread, and therefore without regard to the preferences.
ExtensionStatus systemStatus(const Controller& controller, const Path& bundleURL) {
    if (!controller.hasEmbeddedFinderExtension()) {
        return ExtensionStatus::unavailable;
    }
    if (!controller.isInstalledInApplications(bundleURL)) {
        return ExtensionStatus::installRequired;
    }
    return controller.isFinderExtensionEnabled() ? ExtensionStatus::enabled : ExtensionStatus::notEnabled;
}

} // namespace

bool isEnabled(ExtensionStatus status) {
    return status == ExtensionStatus::enabled || status == ExtensionStatus::menuHidden;
}

std::string statusText(ExtensionStatus status) {
    constexpr std::array texts{"Unavailable", "Install Required", "Not Enabled", "Menu Hidden", "Enabled"};
    return localizedString(texts.at(static_cast<std::size_t>(status)));
}

FinderPermissionsController::FinderPermissionsController(const FinderServices& services,
                                                         const FinderFeaturePreferences& preferences)
    : services_(services), preferences_(preferences), extensionController_(services), fullDiskAccess_(services) {}

bool FinderPermissionsController::refreshExtensionStatus() {
    // An answer that is still on its way is older than this one.
    pendingAnswers_.invalidate();
    setExtensionStatus(systemStatus(extensionController_, services_.bundle.path));
    return isEnabled(extensionStatus_.get());
}

bool FinderPermissionsController::refreshFullDiskAccessStatus() {
    fullDiskAccessStatus_.set(fullDiskAccess_.hasFullDiskAccess());
    return fullDiskAccessStatus_.get();
}

void FinderPermissionsController::refreshExtensionStatusInBackground() {
    pendingAnswers_.invalidate();
    services_.scheduler.background(
        [controller = extensionController_, bundleURL = services_.bundle.path] {
            return systemStatus(controller, bundleURL);
        },
        pendingAnswers_.guard([this](ExtensionStatus status) { setExtensionStatus(status); }));
}

void FinderPermissionsController::updateRegistrationsInBackground() {
    services_.scheduler.background(
        [controller = extensionController_, bundleURL = services_.bundle.path] {
            controller.updateRegistrations();
            return systemStatus(controller, bundleURL);
        },
        pendingAnswers_.guard([this](ExtensionStatus status) { setExtensionStatus(status); }));
}

void FinderPermissionsController::enableExtension() {
    if (!extensionController_.isInstalledInApplications(services_.bundle.path)) {
        showInstallAlert();
    } else if (extensionController_.enableFinderExtension()) {
        extensionStatusRefreshTask_.reset();
        refreshExtensionStatus();
    } else if (extensionController_.openExtensionManagement(Controller::RegisterFirst::yes)) {
        poll(extensionStatusRefreshTask_, 0s, extensionPollInterval, extensionPollPasses,
             &FinderPermissionsController::refreshExtensionStatus);
    } else {
        refreshExtensionStatus();
    }
}

void FinderPermissionsController::revokeExtensionPermission() {
    extensionController_.unregisterEmbeddedFinderExtension();
    extensionStatusRefreshTask_.reset();
    refreshExtensionStatus();
}

void FinderPermissionsController::openFullDiskAccessSettings() {
    if (fullDiskAccess_.openFullDiskAccessPane()) {
        poll(fullDiskAccessStatusRefreshTask_, 0s, fullDiskAccessPollInterval, fullDiskAccessPollPasses,
             &FinderPermissionsController::refreshFullDiskAccessStatus);
        return;
    }
    services_.dialogs.run({
        .title = localizedString("Could Not Open Full Disk Access"),
        .message =
            localizedString("Open System Settings > Privacy & Security > Full Disk Access. Turn on Parvex Pro if it "
                            "appears in the list; otherwise click +, choose Parvex Pro.app, then turn it on."),
        .style = Alert::Style::warning,
        .buttons = {localizedString("OK")},
        .placement = Alert::Placement::sheet,
    });
}

void FinderPermissionsController::cancelPolls() {
    extensionStatusRefreshTask_.reset();
    fullDiskAccessStatusRefreshTask_.reset();
}

void FinderPermissionsController::cancelAll() {
    cancelPolls();
    pendingAnswers_.invalidate();
}

void FinderPermissionsController::poll(platform::Timer& task, Seconds delay, Seconds interval, int passes,
                                       bool (FinderPermissionsController::*refresh)()) {
    task = services_.scheduler.after(delay, [=, this, &task] {
        if (!(this->*refresh)() && passes > 1) {
            poll(task, interval, interval, passes - 1, refresh);
        }
    });
}

void FinderPermissionsController::setExtensionStatus(ExtensionStatus status) {
    const bool isHidden = status == ExtensionStatus::enabled && !preferences_.contextMenuFeatureEnabled();
    extensionStatus_.set(isHidden ? ExtensionStatus::menuHidden : status);
}

void FinderPermissionsController::showInstallAlert() const {
    const std::string name = appDisplayName(services_.bundle);
    services_.dialogs.run({
        .title = localizedFormat("Install %@ to Applications", name),
        .message = localizedFormat(
            "Finder context menus require %@ to be installed in Applications. This build can still edit Finder menu "
            "settings, but it cannot reliably host the Finder extension from its current location.",
            name),
        .placement = Alert::Placement::sheet,
    });
}

} // namespace parvex::finder
