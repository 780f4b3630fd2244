#include "ParvexPro/maintenance/SoftwareUpdateController.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::maintenance {
namespace {

constexpr std::size_t maximumFeedUrlBytes = 2048;
constexpr std::size_t maximumPublicKeyBytes = 512;
/// Lets the status window be drawn first.
constexpr Seconds checkStartDelay = 75ms;

bool isFilledInSetting(std::string_view setting, std::size_t maximumBytes) {
    return !setting.empty() && !containsControlOrNewlineCharacters(setting) && setting.size() <= maximumBytes &&
           !text::contains(setting, "$(");
}

} // namespace

bool isValidUpdateFeedURL(std::string_view text) {
    const std::string_view address = text::trimmed(text);
    return isFilledInSetting(address, maximumFeedUrlBytes) && platform::secureUrl(address);
}

bool isPlausibleUpdatePublicKey(std::string_view text) {
    return isFilledInSetting(text::trimmed(text), maximumPublicKeyBytes);
}

bool isUpdateConfigured(const platform::Bundle& bundle) {
    return isValidUpdateFeedURL(bundle.text(platform::updateFeedUrlKey).value_or("")) &&
           isPlausibleUpdatePublicKey(bundle.text(platform::updatePublicKeyKey).value_or(""));
}

SoftwareUpdateController::SoftwareUpdateController(const platform::Updater::Services& services,
                                                   platform::Dialogs& dialogs, const DriverFactory& makeDriver,
                                                   platform::Task relaunch)
    : scheduler_(services.scheduler), dialogs_(dialogs), relaunch_(std::move(relaunch)) {
    if (!isUpdateConfigured(services.bundle)) {
        return;
    }
    auto driver = makeDriver(*this);
    auto updater = std::make_unique<platform::Updater>(services, *driver, static_cast<UpdaterDelegate&>(*this));
    try {
        updater->start();
    } catch (const platform::UpdateError&) {
        return;
    }
    userDriver_ = std::move(driver);
    updater_ = std::move(updater);
    canCheckForUpdates_.set(updater_->canCheckForUpdates().get());
    canCheckForUpdatesObserver_ = updater_->canCheckForUpdates().subscribe([this](bool canCheck) {
        scheduler_.post(lifetime_.guard([this, canCheck] { updaterAvailabilityDidChange(canCheck); }));
    });
}

void SoftwareUpdateController::checkForUpdates() {
    if (!updater_) {
        showUpdatesNotConfiguredAlert();
    } else if (availableUpdateVersion_.get()) {
        updater_->checkForUpdates();
    } else if (userInitiatedCheckStartTask_) {
        userDriver_->bringUpdateStatusWindowToFront();
    } else if (!updater_->canCheckForUpdates().get()) {
        pendingUserInitiatedCheck_ = true;
        canCheckForUpdates_.set(false);
    } else {
        startUserInitiatedUpdateCheck();
    }
}

void SoftwareUpdateController::updaterAvailabilityDidChange(bool canCheck) {
    canCheckForUpdates_.set(canCheck);
    if (canCheck && pendingUserInitiatedCheck_) {
        startUserInitiatedUpdateCheck();
    }
}

void SoftwareUpdateController::startUserInitiatedUpdateCheck() {
    pendingUserInitiatedCheck_ = false;
    canCheckForUpdates_.set(false);
    userDriver_->beginUserInitiatedUpdateCheck(lifetime_.guard([this] { cancelUserInitiatedUpdateCheck(); }));
    userInitiatedCheckStartTask_ = scheduler_.after(checkStartDelay, [this] {
        updater_->checkForUpdates();
        canCheckForUpdates_.set(updater_->canCheckForUpdates().get());
        userInitiatedCheckStartTask_.reset();
    });
}

void SoftwareUpdateController::cancelUserInitiatedUpdateCheck() {
    pendingUserInitiatedCheck_ = false;
    userInitiatedCheckStartTask_.reset();
    canCheckForUpdates_.set(updater_->canCheckForUpdates().get());
}

void SoftwareUpdateController::showUpdatesNotConfiguredAlert() {
    dialogs_.run({
        .title = localizedString("Software updates are not configured yet."),
        // Read by users first; the second sentence is for whoever makes the build.
        .message = localizedString("This copy was built without a place to look for updates, so new versions come "
                                   "from wherever you got it. Builds that update themselves name one in the build "
                                   "settings UpdateFeedURL and UpdatePublicKey."),
        .buttons = {localizedString("OK")},
    });
}

void SoftwareUpdateController::didFindValidUpdate() {
    userDriver_->dismissUpdateStatusWindow();
}

void SoftwareUpdateController::didFinishUpdateCycle() {
    if (!userDriver_->isShowingResult()) {
        userDriver_->dismissUpdateStatusWindow();
    }
}

void SoftwareUpdateController::willHandleUpdate(const platform::UpdateItem& update, Presentation presentation) {
    if (presentation == Presentation::leftToDelegate) {
        availableUpdateVersion_.set(sanitizedVersion(update.displayVersion));
    }
}

} // namespace parvex::maintenance
