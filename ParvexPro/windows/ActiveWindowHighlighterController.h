#pragma once

#include "ParvexPro/windows/HighlightOverlayWindow.h"
#include "ParvexPro/windows/MotionLead.h"
#include "ParvexPro/windows/ObscuringWindowCheck.h"
#include "platform/api/SystemEvents.h"

namespace parvex::windows {

/// Keeps a border around the active window, without ever touching that window. Events lead to a full refresh; during
/// a drag a fast timer follows the window through the window list alone; and a slow poll notices what no event tells,
/// that something has come to cover the window or has gone again. Main thread only.
class ActiveWindowHighlighterController {
public:
    ActiveWindowHighlighterController(const Desktop& desktop, platform::Overlays& overlays,
                                      platform::Scheduler& scheduler, platform::SystemEvents& systemEvents,
                                      const platform::Defaults& defaults, platform::NotificationCenter& notifications,
                                      LocalDiagnosticLog& log);

    [[nodiscard]] const HighlightOverlaySettings& settings() const { return settings_; }
    /// Loads the settings, and shows or removes the border by them.
    void applySettings();
    /// Leaves no timer, observed window or border behind.
    void stop();

private:
    /// How far a window's frame lies inside its bounds in the window list.
    struct WindowServerFrameCalibration {
        platform::WindowNumber windowIdentifier = 0;
        double leftInset = 0;
        double rightInset = 0;
        double bottomInset = 0;
        double topInset = 0;
    };

    struct Observation {
        int processIdentifier = 0;
        Subscription applicationEvents;
        std::optional<platform::Window> window;
        Subscription windowEvents;
    };

    struct LiveRefresh {
        platform::Timer timer;
        Instant deadline;
        MotionLead motion;
    };

    void refreshHighlight();
    void refreshFromWindowServer();
    void handleWindowEvent(platform::WindowEvent event);
    /// A burst of events ends in one full refresh.
    void scheduleRefresh();
    void observeAccessibility(int processIdentifier, platform::Window window);

    void calibrate(const ActiveWindowSnapshot& snapshot);
    [[nodiscard]] std::optional<ActiveWindowSnapshot> calibratedSnapshot() const;
    [[nodiscard]] ActiveWindowSnapshot renderSnapshot(ActiveWindowSnapshot snapshot);
    void updateOverlay(const ActiveWindowSnapshot& snapshot);

    [[nodiscard]] bool isActive() const { return settings_.isEnabled && desktop_.isTrusted(); }
    [[nodiscard]] bool isWithheld() const { return isHiddenForMissionControl_ || isHiddenForObscuringPanel_; }
    void hideForMissionControl();
    void hideForObscuringPanel();
    void hideOverlay();
    void forgetWindow();

    void ensureStatePollTimer();
    void statePollTick();
    void startLiveRefresh();
    void liveRefreshTick();
    void stopLiveRefresh();

    Desktop desktop_;
    platform::Overlays& overlays_;
    platform::Scheduler& scheduler_;
    const platform::Defaults& defaults_;
    ActiveWindowTracker tracker_;
    ObscuringWindowCheck obscuringCheck_;
    HighlightOverlaySettings settings_;

    std::optional<HighlightOverlayWindow> overlayWindow_;
    std::optional<ActiveWindowSnapshot> lastSnapshot_;
    std::optional<WindowServerFrameCalibration> windowServerFrameCalibration_;
    bool isHiddenForMissionControl_ = false;
    bool isHiddenForObscuringPanel_ = false;

    std::vector<Subscription> observers_;
    std::optional<Observation> observation_;
    std::optional<LiveRefresh> liveRefresh_;
    platform::Timer pendingRefreshTask_;
    platform::Timer missionControlTimer_;
};

} // namespace parvex::windows
