#pragma once

#include "ParvexPro/maintenance/SoftwareUpdateController.h"
#include "ParvexPro/maintenance/ui/CenteredUpdateStatusWindowController.h"

namespace parvex::maintenance {

/// Shows a check and its result in one centred window, and leaves an update that was found to the standard driver.
class UpdateUserDriver final : public StatusWindowUserDriver {
public:
    UpdateUserDriver(const platform::Screens& screens, const platform::Bundle& bundle,
                     platform::UserDriverDelegate& delegate, platform::Queue& mainQueue);

    void beginUserInitiatedUpdateCheck(platform::Task cancellation) override;
    void dismissUpdateStatusWindow() override;
    void bringUpdateStatusWindowToFront() override;
    [[nodiscard]] bool isShowingResult() const override;

    void showUserInitiatedUpdateCheck(platform::Task cancellation) override;
    void showUpdateFound(const platform::UpdateItem& update, platform::UpdateCheck check, Reply reply) override;
    void showUpdateNotFound(platform::Task acknowledgement) override;
    void showUpdaterError(const std::string& description, platform::Task acknowledgement) override;
    void showDownloadInitiated(platform::Task cancellation) override;
    void dismissUpdateInstallation() override;
    void showUpdateInFocus() override { bringUpdateStatusWindowToFront(); }

private:
    using StatusWindow = CenteredUpdateStatusWindowController;

    [[nodiscard]] std::unique_ptr<StatusWindow> makeCheckingUpdateStatusWindow(platform::Task cancellation);
    void attachUpdateStatusWindow(std::unique_ptr<StatusWindow> window);
    void forget(const StatusWindow* window);
    void takeOverUserInitiatedCheck(const platform::Task& cancellation);
    void raiseNewUpdateWindows(const QWidgetList& formerWindows);
    void showResult(const QString& title, const QString& text, platform::Task acknowledgement);

    const platform::Bundle& bundle_;
    const platform::Screens& screens_;
    platform::Queue& mainQueue_;
    std::unique_ptr<StatusWindow> updateStatusWindowController_;
    /// Kept until the next one closes, since a window is usually forgotten from inside one of its own handlers.
    std::unique_ptr<StatusWindow> closedWindow_;
    /// The user closed the window before the updater took the check over.
    bool pendingCancellationRequested_ = false;
    std::vector<platform::Timer> raisingPasses_;
};

} // namespace parvex::maintenance
