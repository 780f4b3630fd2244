#pragma once

#include "ParvexPro/maintenance/UpdateVersionDisplayer.h"
#include "platform/api/Dialogs.h"
#include "platform/updater/Updater.h"

namespace parvex::maintenance {

[[nodiscard]] bool isValidUpdateFeedURL(std::string_view text);
[[nodiscard]] bool isPlausibleUpdatePublicKey(std::string_view text);
[[nodiscard]] bool isUpdateConfigured(const platform::Bundle& bundle);

/// A user driver that shows the checks which the user asks for in a status window of its own.
class StatusWindowUserDriver : public platform::StandardUserDriver {
public:
    using StandardUserDriver::StandardUserDriver;

    /// Shows the window before the updater has been asked. Until that takes over, closing it runs `cancellation`.
    virtual void beginUserInitiatedUpdateCheck(platform::Task cancellation) = 0;
    /// Runs neither the cancellation nor the acknowledgement.
    virtual void dismissUpdateStatusWindow() = 0;
    virtual void bringUpdateStatusWindowToFront() = 0;
    [[nodiscard]] virtual bool isShowingResult() const = 0;
};

/// The updater as the menu sees it. What a background check finds is announced there, and opens no window.
/// Main thread only.
class SoftwareUpdateController final : private platform::UpdaterDelegate, private platform::UserDriverDelegate {
public:
    using DriverFactory = std::function<std::unique_ptr<StatusWindowUserDriver>(platform::UserDriverDelegate&)>;

    /// `relaunch` starts the installed program and ends this one.
    SoftwareUpdateController(const platform::Updater::Services& services, platform::Dialogs& dialogs,
                             const DriverFactory& makeDriver, platform::Task relaunch);

    [[nodiscard]] const Published<bool>& canCheckForUpdates() const { return canCheckForUpdates_; }
    [[nodiscard]] const Published<std::optional<std::string>>& availableUpdateVersion() const {
        return availableUpdateVersion_;
    }

    /// The menu's command.
    void checkForUpdates();

private:
    void updaterAvailabilityDidChange(bool canCheck);
    void startUserInitiatedUpdateCheck();
    void cancelUserInitiatedUpdateCheck();
    void showUpdatesNotConfiguredAlert();

    void didFindValidUpdate() override;
    void didFinishUpdateCycle() override;
    void relaunch() override { relaunch_(); }

    [[nodiscard]] bool supportsGentleReminders() const override { return true; }
    [[nodiscard]] bool shouldShowScheduledUpdate() const override { return false; }
    void willHandleUpdate(const platform::UpdateItem& update, Presentation presentation) override;
    void willFinishUpdateSession() override { availableUpdateVersion_.set(std::nullopt); }
    [[nodiscard]] const platform::VersionDisplayer& versionDisplayer() const override { return versionDisplayer_; }

    platform::Scheduler& scheduler_;
    platform::Dialogs& dialogs_;
    platform::Task relaunch_;
    UpdateVersionDisplayer versionDisplayer_;
    Published<bool> canCheckForUpdates_;
    Published<std::optional<std::string>> availableUpdateVersion_;
    /// Both are there, or neither.
    std::unique_ptr<StatusWindowUserDriver> userDriver_;
    std::unique_ptr<platform::Updater> updater_;
    Subscription canCheckForUpdatesObserver_;
    bool pendingUserInitiatedCheck_ = false;
    platform::Timer userInitiatedCheckStartTask_;
    Lifetime lifetime_;
};

} // namespace parvex::maintenance
