#pragma once

#include "ParvexPro/maintenance/ui/FloatingUpdateWindow.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "platform/api/Scheduler.h"

#include <QPushButton>

namespace parvex::maintenance {

/// The window of one check that the user asked for: first that it is under way, then its result.
class CenteredUpdateStatusWindowController final : public FloatingUpdateWindow {
public:
    /// `cancellation` is what Cancel and the close box mean while checking.
    CenteredUpdateStatusWindowController(const platform::Screens& screens, platform::Queue& mainQueue,
                                         const QString& title, const QString& message, const QString& buttonTitle,
                                         ui::Handler cancellation);

    void showCheckingState(const QString& message, const QString& buttonTitle);
    /// `acknowledgement` runs once, however the user leaves the window.
    void showResultState(const QString& title, const QString& text, const QString& buttonTitle,
                         ui::Handler acknowledgement);
    [[nodiscard]] bool isShowingResult() const { return isShowingResult_; }

    void setCancellation(ui::Handler cancellation) { cancellation_ = std::move(cancellation); }
    void setActionEnabled(bool isEnabled) { actionButton_->setEnabled(isEnabled); }

    void showNow();
    void scheduleDelayedShow(Seconds delay);
    /// Closes it without the cancellation or the acknowledgement.
    void dismiss();

    /// Runs after every close.
    ui::Handler onClosed;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showHeading(int iconSize, const QString& message, double fontSize);
    void performPrimaryAction();
    void handleWindowClose();
    void answer();

    platform::Queue& mainQueue_;
    ui::Handler cancellation_;
    ui::Handler acknowledgement_;
    platform::Timer delayedShowTask_;
    bool shouldRunCloseCallback_ = true;
    bool didAcknowledge_ = false;
    bool isShowingResult_ = false;
    QLabel* iconView_;
    ui::Label* messageLabel_;
    ui::Label* informativeLabel_;
    QProgressBar* progressIndicator_;
    QPushButton* actionButton_;
};

} // namespace parvex::maintenance
