#include "ParvexPro/windows/WindowActions.h"

#include "libs/shared-core/Localization.h"

namespace parvex::windows {
namespace {

using platform::Alert;

constexpr Seconds launchCheckDelay = 2s;

constexpr std::array allQuadrants{WindowArrangement::topLeft, WindowArrangement::topRight,
                                  WindowArrangement::bottomLeft, WindowArrangement::bottomRight};
constexpr std::array bothHalves{WindowArrangement::leftHalf, WindowArrangement::rightHalf};

enum ConflictButton : std::size_t { disableButton, quitButton };

Alert conflictAlert(const RunningRectangleApps& running, const std::string& appDisplayName) {
    return {
        .title = running.named(localizedString("Rectangle May Conflict with Window Arrangement")),
        .message = running.named(
            localizedFormat("Rectangle is running. Both Rectangle and %@ can move and resize windows, so their "
                            "shortcuts may conflict. Choose which app should handle window arrangement.",
                            appDisplayName)),
        .buttons = {localizedFormat("Disable %@ Window Arrangement", appDisplayName),
                    running.named(localizedString("Quit Rectangle & Remove Login Item")), localizedString("Later")},
        .placement = Alert::Placement::floating,
    };
}

} // namespace

WindowActions::WindowActions(WindowArrangementService& service, RectangleAppIntegration& rectangle,
                             ArrangementSettings settings, platform::Queue& mainQueue, platform::Dialogs& dialogs,
                             std::string appDisplayName, std::function<void()> openAccessibilitySettingsWithGuidance)
    : service_(service),
      rectangle_(rectangle),
      settings_(settings),
      mainQueue_(mainQueue),
      dialogs_(dialogs),
      appDisplayName_(std::move(appDisplayName)),
      openAccessibilitySettingsWithGuidance_(std::move(openAccessibilitySettingsWithGuidance)) {}

void WindowActions::perform(KeyboardShortcutAction action) {
    if (settings_.isEnabled() && resultOf(action) == WindowActionResult::notTrusted) {
        showWindowManagementPermissionAlert();
    }
}

void WindowActions::setWindowArrangementEnabled(bool isEnabled, Confirmation confirmation) {
    settings_.setEnabled(isEnabled);
    featureEnabledChanged_.emit();
    if (confirmation == Confirmation::silent) {
        return;
    }
    const std::string_view message =
        isEnabled ? "%@ window arrangement shortcuts are on again."
                  : "%@ window arrangement shortcuts are off. Rectangle can keep handling window snapping.";
    dialogs_.run({.title = localizedString(isEnabled ? "Window Arrangement Enabled" : "Window Arrangement Disabled"),
                  .message = localizedFormat(message, appDisplayName_),
                  .placement = Alert::Placement::floating});
}

Subscription WindowActions::onFeatureEnabledChanged(std::function<void()> handler) const {
    return featureEnabledChanged_.subscribe(std::move(handler));
}

platform::Timer WindowActions::scheduleRectangleConflictCheck() {
    if (!settings_.isEnabled()) {
        return {};
    }
    return mainQueue_.after(launchCheckDelay, [this] { offerRectangleConflictResolution(Offer::onlyOnce); });
}

WindowActions::ConflictOutcome WindowActions::offerRectangleConflictResolution(Offer offer) {
    if (offer == Offer::onlyOnce && didOfferRectangleConflictResolution_) {
        return ConflictOutcome::unresolved;
    }
    const RunningRectangleApps running = runningRectangleApps();
    if (running.applications.empty()) {
        return ConflictOutcome::unresolved;
    }
    didOfferRectangleConflictResolution_ = true;
    const auto button = dialogs_.run(conflictAlert(running, appDisplayName_)).button;
    if (button == disableButton) {
        setWindowArrangementEnabled(false, Confirmation::alert);
        return ConflictOutcome::arrangementDisabled;
    }
    if (button == quitButton) {
        return rectangle_.quitRectangleAndRemoveLoginItems(running) ? ConflictOutcome::rectangleQuit
                                                                    : ConflictOutcome::rectangleStillRuns;
    }
    return ConflictOutcome::unresolved;
}

WindowActionResult WindowActions::resultOf(KeyboardShortcutAction action) {
    if (const auto arrangement = windowArrangement(action)) {
        return performArrangement(*arrangement);
    }
    if (const auto arrangement = focusArrangement(action)) {
        return service_.focusArrangedWindow(*arrangement);
    }
    using enum KeyboardShortcutAction;
    switch (action) {
    case windowMovePreviousDisplay: return performDisplayMove(DisplayDirection::previous);
    case windowMoveNextDisplay: return performDisplayMove(DisplayDirection::next);
    case focusAllQuadrants: return service_.focusArrangedWindows(allQuadrants);
    case focusBothHalves: return service_.focusArrangedWindows(bothHalves);
    case restoreMinimizedFrontmostApp: return service_.restoreMinimizedWindows(RestoreScope::frontmostApp);
    case restoreMinimizedAllApps: return service_.restoreMinimizedWindows(RestoreScope::allApps);
    default: return WindowActionResult::notApplicable;
    }
}

WindowActionResult WindowActions::performArrangement(WindowArrangement arrangement) {
    if (!mayMoveWindows()) {
        return WindowActionResult::notApplicable;
    }
    const WindowActionResult result = service_.arrangeFocusedWindow(arrangement);
    if (isRestore(arrangement) && result != WindowActionResult::success && result != WindowActionResult::notTrusted) {
        service_.restoreMinimizedWindows(RestoreScope::frontmostApp);
    }
    return result;
}

WindowActionResult WindowActions::performDisplayMove(DisplayDirection direction) {
    return mayMoveWindows() ? service_.moveFocusedWindowToAdjacentDisplay(direction)
                            : WindowActionResult::notApplicable;
}

bool WindowActions::mayMoveWindows() {
    const ConflictOutcome outcome = offerRectangleConflictResolution(Offer::onlyOnce);
    return outcome == ConflictOutcome::unresolved || outcome == ConflictOutcome::rectangleQuit;
}

void WindowActions::showWindowManagementPermissionAlert() {
    const Alert alert{
        .title = localizedString("Allow window management"),
        .message = localizedFormat("%@ needs Accessibility permission to move and resize windows. Turn it on in System "
                                   "Settings ▸ Privacy & Security ▸ Accessibility, then try the action again.",
                                   appDisplayName_),
        .buttons = {localizedString("Open Accessibility Settings"), localizedString("Later")},
    };
    if (dialogs_.run(alert).isFirstButton()) {
        openAccessibilitySettingsWithGuidance_();
    }
}

} // namespace parvex::windows
