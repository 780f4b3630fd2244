#include "ParvexPro/windows/ActiveWindowHighlighterController.h"

#include "ParvexPro/windows/ScreenLayout.h"

namespace parvex::windows {
namespace {

using platform::SystemEvent;
using platform::WindowEvent;

constexpr Seconds refreshDelay = 30ms;
constexpr Seconds statePollInterval = 200ms;
constexpr Seconds liveRefreshInterval{1.0 / 120};
constexpr auto liveRefreshDuration = 450ms;

constexpr std::array refreshingEvents{
    SystemEvent::screenParametersDidChange,
    SystemEvent::accessibilityDisplayOptionsDidChange,
    SystemEvent::applicationDidActivate,
    SystemEvent::applicationDidHide,
    SystemEvent::applicationDidUnhide,
    SystemEvent::applicationDidTerminate,
    SystemEvent::activeSpaceDidChange,
    SystemEvent::screensDidSleep,
    SystemEvent::screensDidWake,
    SystemEvent::didWake,
};

} // namespace

ActiveWindowHighlighterController::ActiveWindowHighlighterController(
    const Desktop& desktop, platform::Overlays& overlays, platform::Scheduler& scheduler,
    platform::SystemEvents& systemEvents, const platform::Defaults& defaults,
    platform::NotificationCenter& notifications, LocalDiagnosticLog& log)
    : desktop_(desktop),
      overlays_(overlays),
      scheduler_(scheduler),
      defaults_(defaults),
      tracker_(desktop, log),
      obscuringCheck_(desktop, scheduler.clock(), log),
      settings_(HighlightOverlaySettings::load(defaults)) {
    for (const SystemEvent event : refreshingEvents) {
        observers_.push_back(systemEvents.observe(event, [this] { refreshHighlight(); }));
    }
    observers_.push_back(
        notifications.observe(HighlightOverlaySettings::didChangeNotification, [this] { applySettings(); }));
}

void ActiveWindowHighlighterController::applySettings() {
    settings_ = HighlightOverlaySettings::load(defaults_);
    refreshHighlight();
}

void ActiveWindowHighlighterController::stop() {
    pendingRefreshTask_.reset();
    stopLiveRefresh();
    observation_.reset();
    forgetWindow();
}

void ActiveWindowHighlighterController::refreshHighlight() {
    if (!isActive()) {
        stop();
        return;
    }
    if (obscuringCheck_.isMissionControlActive()) {
        hideForMissionControl();
        return;
    }
    const auto candidate = tracker_.currentCandidate();
    if (!candidate) {
        forgetWindow();
        return;
    }
    const auto& [window, snapshot] = *candidate;
    if (obscuringCheck_.isTargetObscured(snapshot)) {
        lastSnapshot_ = snapshot;
        hideForObscuringPanel();
        return;
    }
    isHiddenForMissionControl_ = isHiddenForObscuringPanel_ = false;
    observeAccessibility(snapshot.appProcessIdentifier, window);
    calibrate(snapshot);
    updateOverlay(snapshot);
}

void ActiveWindowHighlighterController::refreshFromWindowServer() {
    if (isActive() && isWithheld()) {
        return;
    }
    if (const auto snapshot = isActive() ? calibratedSnapshot() : std::nullopt) {
        updateOverlay(*snapshot);
    } else {
        refreshHighlight();
    }
}

void ActiveWindowHighlighterController::handleWindowEvent(WindowEvent event) {
    if (event == WindowEvent::moved || event == WindowEvent::resized) {
        startLiveRefresh();
        refreshFromWindowServer();
    }
    scheduleRefresh();
}

void ActiveWindowHighlighterController::scheduleRefresh() {
    pendingRefreshTask_ = scheduler_.after(refreshDelay, [this] { refreshHighlight(); });
}

void ActiveWindowHighlighterController::observeAccessibility(int processIdentifier, platform::Window window) {
    const auto handler = [this](WindowEvent event) { handleWindowEvent(event); };
    if (!observation_ || observation_->processIdentifier != processIdentifier) {
        observation_.reset();
        Subscription events = desktop_.windows.observeApplication(processIdentifier, handler);
        if (!events) {
            return;
        }
        observation_ = {.processIdentifier = processIdentifier, .applicationEvents = std::move(events)};
    }
    if (std::exchange(observation_->window, window) != window) {
        observation_->windowEvents = desktop_.windows.observeWindow(window, handler);
    }
}

void ActiveWindowHighlighterController::calibrate(const ActiveWindowSnapshot& snapshot) {
    windowServerFrameCalibration_.reset();
    const auto number = snapshot.windowIdentifier;
    if (const auto bounds =
            number ? tracker_.windowServerFrame(*number, snapshot.appProcessIdentifier) : std::nullopt) {
        const Rect& frame = snapshot.targetFrame;
        windowServerFrameCalibration_ = {.windowIdentifier = *number,
                                         .leftInset = frame.x - bounds->x,
                                         .rightInset = bounds->maxX() - frame.maxX(),
                                         .bottomInset = frame.y - bounds->y,
                                         .topInset = bounds->maxY() - frame.maxY()};
    }
}

std::optional<ActiveWindowSnapshot> ActiveWindowHighlighterController::calibratedSnapshot() const {
    if (!lastSnapshot_ || !lastSnapshot_->windowIdentifier) {
        return std::nullopt;
    }
    ActiveWindowSnapshot snapshot = *lastSnapshot_;
    const auto bounds = tracker_.windowServerFrame(*snapshot.windowIdentifier, snapshot.appProcessIdentifier);
    if (!bounds) {
        return std::nullopt;
    }
    Rect& frame = snapshot.targetFrame;
    frame = *bounds;
    if (const auto& insets = windowServerFrameCalibration_;
        insets && insets->windowIdentifier == snapshot.windowIdentifier) {
        frame = {frame.x + insets->leftInset, frame.y + insets->bottomInset,
                 frame.width - insets->leftInset - insets->rightInset,
                 frame.height - insets->bottomInset - insets->topInset};
    }
    const ScreenLayout layout(desktop_.screens);
    if (const auto screenFrame = layout.visibleFrameSpanned(frame)) {
        snapshot.screenFrame = *screenFrame;
    }
    const bool isShowable = isLargeEnoughToOutline(frame) && frame.intersects(snapshot.screenFrame);
    return isShowable ? std::optional(snapshot) : std::nullopt;
}

ActiveWindowSnapshot ActiveWindowHighlighterController::renderSnapshot(ActiveWindowSnapshot snapshot) {
    if (liveRefresh_) {
        snapshot.targetFrame = liveRefresh_->motion.lead(snapshot.targetFrame, scheduler_.uptime());
    }
    return snapshot;
}

void ActiveWindowHighlighterController::updateOverlay(const ActiveWindowSnapshot& snapshot) {
    lastSnapshot_ = snapshot;
    if (isWithheld()) {
        return;
    }
    if (!overlayWindow_) {
        overlayWindow_.emplace(overlays_);
    }
    overlayWindow_->render(renderSnapshot(snapshot), settings_);
    ensureStatePollTimer();
}

void ActiveWindowHighlighterController::hideForMissionControl() {
    isHiddenForMissionControl_ = true;
    hideOverlay();
    ensureStatePollTimer();
}

void ActiveWindowHighlighterController::hideForObscuringPanel() {
    isHiddenForObscuringPanel_ = true;
    hideOverlay();
    ensureStatePollTimer();
}

void ActiveWindowHighlighterController::hideOverlay() {
    if (overlayWindow_) {
        overlayWindow_->hide();
    }
}

void ActiveWindowHighlighterController::forgetWindow() {
    hideOverlay();
    missionControlTimer_.reset();
    lastSnapshot_.reset();
    windowServerFrameCalibration_.reset();
    isHiddenForMissionControl_ = isHiddenForObscuringPanel_ = false;
}

void ActiveWindowHighlighterController::ensureStatePollTimer() {
    if (!missionControlTimer_) {
        missionControlTimer_ = scheduler_.every(statePollInterval, [this] { statePollTick(); });
    }
}

void ActiveWindowHighlighterController::statePollTick() {
    if (!isWithheld() && !(overlayWindow_ && overlayWindow_->isVisible())) {
        missionControlTimer_.reset();
    } else if (obscuringCheck_.isMissionControlActive()) {
        if (!isHiddenForMissionControl_) {
            hideForMissionControl();
        }
    } else if (isWithheld()) {
        refreshHighlight();
    } else if (lastSnapshot_ && obscuringCheck_.isTargetObscured(*lastSnapshot_)) {
        hideForObscuringPanel();
    }
}

void ActiveWindowHighlighterController::startLiveRefresh() {
    if (!liveRefresh_) {
        liveRefresh_ = {.timer = scheduler_.every(liveRefreshInterval, [this] { liveRefreshTick(); })};
    }
    liveRefresh_->deadline = scheduler_.uptime() + liveRefreshDuration;
}

void ActiveWindowHighlighterController::liveRefreshTick() {
    if (scheduler_.uptime() > liveRefresh_->deadline) {
        stopLiveRefresh();
    } else if (const auto snapshot = isHiddenForMissionControl_ ? std::nullopt : calibratedSnapshot()) {
        updateOverlay(*snapshot);
    }
}

void ActiveWindowHighlighterController::stopLiveRefresh() {
    liveRefresh_.reset();
}

} // namespace parvex::windows
