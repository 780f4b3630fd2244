#pragma once

#include "ParvexPro/windows/KeyboardShortcutAction.h"
#include "ParvexPro/windows/RectangleAppIntegration.h"
#include "ParvexPro/windows/WindowArrangementService.h"

namespace parvex::windows {

/// Carries out what the submenu and the hot keys ask for, with the alerts that go with it: the missing permission, and
/// the choice between this application and Rectangle. Main thread only.
class WindowActions {
public:
    enum class Offer { onlyOnce, forced };
    enum class ConflictOutcome { unresolved, arrangementDisabled, rectangleQuit, rectangleStillRuns };
    enum class Confirmation { silent, alert };

    WindowActions(WindowArrangementService& service, RectangleAppIntegration& rectangle, ArrangementSettings settings,
                  platform::Queue& mainQueue, platform::Dialogs& dialogs, std::string appDisplayName,
                  std::function<void()> openAccessibilitySettingsWithGuidance);

    /// Does nothing while the feature is off, and for the actions that are not about windows.
    void perform(KeyboardShortcutAction action);

    [[nodiscard]] const ArrangementSettings& settings() const { return settings_; }
    void setWindowArrangementEnabled(bool isEnabled, Confirmation confirmation);
    Subscription onFeatureEnabledChanged(std::function<void()> handler) const;

    [[nodiscard]] RunningRectangleApps runningRectangleApps() const { return rectangle_.runningRectangleApps(); }
    /// Makes the offer shortly after launch, when other login items have started too.
    platform::Timer scheduleRectangleConflictCheck();
    ConflictOutcome offerRectangleConflictResolution(Offer offer);

private:
    [[nodiscard]] WindowActionResult resultOf(KeyboardShortcutAction action);
    [[nodiscard]] WindowActionResult performArrangement(WindowArrangement arrangement);
    [[nodiscard]] WindowActionResult performDisplayMove(DisplayDirection direction);
    [[nodiscard]] bool mayMoveWindows();
    void showWindowManagementPermissionAlert();

    WindowArrangementService& service_;
    RectangleAppIntegration& rectangle_;
    ArrangementSettings settings_;
    platform::Queue& mainQueue_;
    platform::Dialogs& dialogs_;
    std::string appDisplayName_;
    std::function<void()> openAccessibilitySettingsWithGuidance_;
    Signal<> featureEnabledChanged_;
    bool didOfferRectangleConflictResolution_ = false;
};

} // namespace parvex::windows
