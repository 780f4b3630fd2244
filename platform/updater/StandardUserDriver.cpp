#include "platform/updater/StandardUserDriver.h"

#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"

namespace parvex::platform {

using Button = UpdatePanel::Button;

StandardUserDriver::StandardUserDriver(const Bundle& bundle, UserDriverDelegate& delegate,
                                       std::unique_ptr<UpdatePanel> panel)
    : name_(appDisplayName(bundle)),
      displayVersion_(bundle.text("CFBundleShortVersionString").value_or("")),
      build_(bundle.text("CFBundleVersion").value_or("")),
      delegate_(delegate),
      panel_(std::move(panel)) {}

void StandardUserDriver::showUserInitiatedUpdateCheck(Task cancellation) {
    showCancellable(localizedString("Checking for updates…"), std::move(cancellation));
}

void StandardUserDriver::showUpdateFound(const UpdateItem& update, UpdateCheck check, Reply reply) {
    using enum UserDriverDelegate::Presentation;
    if (check == UpdateCheck::scheduled && delegate_.supportsGentleReminders() &&
        !delegate_.shouldShowScheduledUpdate()) {
        delegate_.willHandleUpdate(update, leftToDelegate);
        return;
    }
    delegate_.willHandleUpdate(update, shownByDriver);
    std::string installedVersion = displayVersion_;
    const std::string newVersion = delegate_.versionDisplayer().formatUpdateVersion(update, installedVersion, build_);
    show({
        .heading = localizedFormat("An update for %@ is ready", name_),
        .message = localizedFormat("Version %@ replaces your version %@. The application restarts to install it.",
                                   newVersion, installedVersion),
        .confirmation = Button{localizedString("Install and Relaunch"), [reply] { reply(Choice::install); }},
        .dismissal = Button{localizedString("Later"), [reply] { reply(Choice::dismiss); }},
    });
}

void StandardUserDriver::showUpdateNotFound(Task acknowledgement) {
    const std::string version = delegate_.versionDisplayer().formatBundleVersion(displayVersion_, build_);
    showOutcome(localizedString("You’re up to date!"),
                localizedFormat("%@ %@ is currently the newest version available.", name_, version),
                std::move(acknowledgement));
}

void StandardUserDriver::showUpdaterError(const std::string& description, Task acknowledgement) {
    showOutcome(localizedString("Update Error!"), description, std::move(acknowledgement));
}

void StandardUserDriver::showDownloadInitiated(Task cancellation) {
    showCancellable(localizedString("Downloading the update…"), std::move(cancellation));
}

void StandardUserDriver::showInstallingUpdate() {
    show({.heading = localizedString("Installing the update…"), .isBusy = true});
}

void StandardUserDriver::dismissUpdateInstallation() {
    isPanelInUse_ = false;
    panel_->dismiss();
    delegate_.willFinishUpdateSession();
}

void StandardUserDriver::showUpdateInFocus() {
    if (isPanelInUse_) {
        panel_->bringToFront();
    }
}

void StandardUserDriver::show(const UpdatePanel::Contents& contents) {
    isPanelInUse_ = true;
    panel_->showContents(contents);
}

void StandardUserDriver::showCancellable(std::string heading, Task cancellation) {
    show({
        .heading = std::move(heading),
        .isBusy = true,
        .dismissal = Button{localizedString("Cancel"), std::move(cancellation)},
    });
}

void StandardUserDriver::showOutcome(std::string heading, std::string message, Task acknowledgement) {
    show({
        .heading = std::move(heading),
        .message = std::move(message),
        .dismissal = Button{localizedString("OK"), std::move(acknowledgement)},
    });
}

} // namespace parvex::platform
