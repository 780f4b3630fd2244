#include "ParvexPro/maintenance/ui/UpdateUserDriver.h"

#include "ParvexPro/maintenance/ui/UpdatePanelWindow.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Sanitizers.h"

#include <QApplication>

namespace parvex::maintenance {
namespace {

/// A check that ends sooner than this shows no window of its own.
constexpr Seconds statusWindowDelay = 600ms;
constexpr std::array<Seconds, 3> raisingDelays{0ms, 100ms, 450ms};
constexpr int maximumErrorCharacters = 500;

/// Without menus and tool tips.
QWidgetList visibleWindows() {
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) {
        return !window->isVisible() || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog);
    });
    return windows;
}

} // namespace

UpdateUserDriver::UpdateUserDriver(const platform::Screens& screens, const platform::Bundle& bundle,
                                   platform::UserDriverDelegate& delegate, platform::Queue& mainQueue)
    : StatusWindowUserDriver(bundle, delegate, std::make_unique<UpdatePanelWindow>(screens)),
      bundle_(bundle),
      screens_(screens),
      mainQueue_(mainQueue) {}

void UpdateUserDriver::beginUserInitiatedUpdateCheck(platform::Task cancellation) {
    pendingCancellationRequested_ = false;
    if (updateStatusWindowController_) {
        return;
    }
    attachUpdateStatusWindow(makeCheckingUpdateStatusWindow([this, cancellation = std::move(cancellation)] {
        pendingCancellationRequested_ = true;
        cancellation();
    }));
    updateStatusWindowController_->setActionEnabled(false);
    updateStatusWindowController_->showNow();
}

void UpdateUserDriver::dismissUpdateStatusWindow() {
    if (StatusWindow* window = updateStatusWindowController_.get()) {
        window->dismiss();
        forget(window);
    }
    pendingCancellationRequested_ = false;
}

void UpdateUserDriver::bringUpdateStatusWindowToFront() {
    if (updateStatusWindowController_ && updateStatusWindowController_->isVisible()) {
        raiseToFront(screens_, *updateStatusWindowController_);
    } else {
        StandardUserDriver::showUpdateInFocus();
    }
}

bool UpdateUserDriver::isShowingResult() const {
    return updateStatusWindowController_ && updateStatusWindowController_->isShowingResult();
}

void UpdateUserDriver::showUserInitiatedUpdateCheck(platform::Task cancellation) {
    takeOverUserInitiatedCheck(cancellation);
}

void UpdateUserDriver::showUpdateFound(const platform::UpdateItem& update, platform::UpdateCheck check, Reply reply) {
    const QWidgetList formerWindows = visibleWindows();
    dismissUpdateStatusWindow();
    StandardUserDriver::showUpdateFound(update, check, std::move(reply));
    raiseNewUpdateWindows(formerWindows);
}

void UpdateUserDriver::showUpdateNotFound(platform::Task acknowledgement) {
    showResult(ui::localized("You’re up to date!"),
               ui::localized("%@ %@ is currently the newest version available.", appDisplayName(bundle_),
                             currentAppVersionText(bundle_)),
               std::move(acknowledgement));
}

void UpdateUserDriver::showUpdaterError(const std::string& description, platform::Task acknowledgement) {
    if (!updateStatusWindowController_) {
        StandardUserDriver::dismissUpdateInstallation();
    }
    const std::string text =
        sanitizedSingleLine(description, maximumErrorCharacters, localizedString("An unexpected error occurred."));
    showResult(ui::localized("Update Error!"), ui::qt(text), std::move(acknowledgement));
}

void UpdateUserDriver::showDownloadInitiated(platform::Task cancellation) {
    dismissUpdateStatusWindow();
    StandardUserDriver::showDownloadInitiated(std::move(cancellation));
}

void UpdateUserDriver::dismissUpdateInstallation() {
    dismissUpdateStatusWindow();
    StandardUserDriver::dismissUpdateInstallation();
}

std::unique_ptr<UpdateUserDriver::StatusWindow>
UpdateUserDriver::makeCheckingUpdateStatusWindow(platform::Task cancellation) {
    return std::make_unique<StatusWindow>(screens_, mainQueue_, ui::localized("Software Update"),
                                          ui::localized("Checking for updates…"), ui::localized("Cancel"),
                                          std::move(cancellation));
}

void UpdateUserDriver::attachUpdateStatusWindow(std::unique_ptr<StatusWindow> window) {
    window->onClosed = [this, closed = window.get()] { forget(closed); };
    updateStatusWindowController_ = std::move(window);
}

void UpdateUserDriver::forget(const StatusWindow* window) {
    if (updateStatusWindowController_.get() == window) {
        closedWindow_ = std::move(updateStatusWindowController_);
    }
}

void UpdateUserDriver::takeOverUserInitiatedCheck(const platform::Task& cancellation) {
    if (updateStatusWindowController_) {
        updateStatusWindowController_->setCancellation(cancellation);
        updateStatusWindowController_->setActionEnabled(true);
    } else {
        attachUpdateStatusWindow(makeCheckingUpdateStatusWindow(cancellation));
        updateStatusWindowController_->scheduleDelayedShow(statusWindowDelay);
    }
    if (std::exchange(pendingCancellationRequested_, false)) {
        cancellation();
    }
}

void UpdateUserDriver::raiseNewUpdateWindows(const QWidgetList& formerWindows) {
    raisingPasses_.clear();
    for (const Seconds delay : raisingDelays) {
        raisingPasses_.push_back(mainQueue_.after(delay, [this, formerWindows] {
            for (QWidget* window : visibleWindows()) {
                if (!formerWindows.contains(window)) {
                    raiseToFront(screens_, *window);
                }
            }
        }));
    }
}

void UpdateUserDriver::showResult(const QString& title, const QString& text, platform::Task acknowledgement) {
    if (!updateStatusWindowController_) {
        attachUpdateStatusWindow(makeCheckingUpdateStatusWindow(nullptr));
    }
    updateStatusWindowController_->showResultState(title, text, ui::localized("OK"), std::move(acknowledgement));
    updateStatusWindowController_->showNow();
}

} // namespace parvex::maintenance
