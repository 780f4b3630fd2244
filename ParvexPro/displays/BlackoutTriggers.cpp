#include "ParvexPro/displays/BlackoutTriggers.h"

namespace parvex::displays {
namespace {

constexpr Seconds displayReconfigurationDebounceDelay = 150ms;

} // namespace

BlackoutTriggers::BlackoutTriggers(DisplayContext& context, const Sources& sources, const Blackout& blackout)
    : context_(context), power_(sources.power), blackout_(blackout) {
    registerWorkspaceObservers(sources.systemEvents);
    registerPowerSourceObserver();
    observers_.push_back(sources.displays.observeReconfiguration([this](platform::DisplayChanges flags) {
        context_.scheduler.post(lifetime_.guard([this, flags] { scheduleDisplayReconfigurationDebounce(flags); }));
    }));
}

void BlackoutTriggers::registerWorkspaceObservers(platform::SystemEvents& events) {
    using enum platform::SystemEvent;
    using enum BlackoutRetries::Wake;
    const auto on = [&](platform::SystemEvent event, platform::Task handler) {
        observers_.push_back(events.observe(event, std::move(handler)));
    };
    on(willSleep, [this] { handleSleep("NSWorkspace.willSleepNotification", "Mac will sleep"); });
    on(screensDidSleep, [this] { handleSleep("NSWorkspace.screensDidSleepNotification", "screens slept"); });
    on(didWake, [this] { handleWake("NSWorkspace.didWakeNotification", "Mac woke from sleep", forceNewWakeCycle); });
    on(screensDidWake, [this] { handleWake("NSWorkspace.screensDidWakeNotification", "screens woke", joinCycle); });
}

void BlackoutTriggers::registerPowerSourceObserver() {
    Subscription observer = power_.observePowerSource(
        [this] { context_.scheduler.post(lifetime_.guard([this] { powerSourceDidChange(); })); });
    if (!observer) {
        context_.log("power source observer registration failed");
        return;
    }
    observers_.push_back(std::move(observer));
    context_.log("registered power source observer");
}

void BlackoutTriggers::handleSleep(std::string_view notification, std::string_view reason) {
    context_.log("received {}", notification);
    // The external display may be gone by the time the machine wakes.
    blackout_.retries.cancelPendingBlackoutRetries();
    blackout_.restore.safetyRestore(reason, BuiltInRestore::WhileMirrored::restore);
}

void BlackoutTriggers::handleWake(std::string_view notification, const std::string& reason,
                                  BlackoutRetries::Wake wake) {
    context_.log("received {}", notification);
    blackout_.restore.safetyRestore(reason);
    blackout_.retries.applyAfterWake(reason, wake);
}

void BlackoutTriggers::powerSourceDidChange() {
    // One cable often carries both power and picture, and the displays are the slower to tell that it is out.
    constexpr std::string_view reason = "power source changed";
    context_.log("received power source change source=\"{}\"", power_.powerSource().value_or("unknown"));
    blackout_.restore.safetyRestore(reason);
    scheduleDelayedSafetyRestores(reason, {500ms, 1500ms});
}

void BlackoutTriggers::scheduleDelayedSafetyRestores(std::string_view reason, std::initializer_list<Seconds> delays) {
    for (const Seconds delay : delays) {
        const auto timer = delayedRestores_.emplace(delayedRestores_.end());
        *timer = context_.scheduler.after(
            delay, [this, timer, delayedReason = fmt::format("{} delayed {:.1f}s", reason, delay.count())] {
                blackout_.restore.safetyRestore(delayedReason);
                delayedRestores_.erase(timer);
            });
    }
}

void BlackoutTriggers::scheduleDisplayReconfigurationDebounce(platform::DisplayChanges flags) {
    ++pendingDisplayReconfigurationCallbackCount_;
    displayReconfigurationDebounceTask_ = context_.scheduler.after(
        displayReconfigurationDebounceDelay, [this, flags] { displayReconfigurationDebounceFired(flags); });
}

void BlackoutTriggers::displayReconfigurationDebounceFired(platform::DisplayChanges lastFlags) {
    context_.log("display reconfiguration debounce fired {} callbackCount={} lastFlags={} wakeStabilizationActive={}",
                 blackout_.wake.wakeLogTag(), std::exchange(pendingDisplayReconfigurationCallbackCount_, 0),
                 DisplayManager::reconfigurationFlagNames(lastFlags), blackout_.wake.wakeStabilizationActive());
    handleDisplayReconfiguration();
}

void BlackoutTriggers::handleDisplayReconfiguration() {
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    blackout_.mirroring.adopt(snapshot);
    const bool isWaking = blackout_.wake.wakeStabilizationActive();
    context_.log("handleDisplayReconfiguration wakeStabilizationActive={} snapshot {}", isWaking,
                 snapshot.diagnosticDescription());

    if (!isWaking && blackout_.mirroring.isInTransition()) {
        // A transition only ever darkens. If this was the end of mirroring, nothing else would act on it.
        blackout_.mirroring.waitForTransition(
            lifetime_.guard([this] { restoreUnlessMirroring(context_.displays.builtInMirroringState()); }));
        return;
    }
    if (restoreUnlessMirroring(snapshot)) {
        return;
    }
    if (isWaking) {
        blackout_.pass.applyNow("display reconfiguration during wake");
    } else {
        blackout_.retries.applyWithStandardRetries("display reconfiguration");
    }
}

bool BlackoutTriggers::restoreUnlessMirroring(const DisplaySnapshot& snapshot) {
    if (!snapshot.hasBuiltIn() || shouldBlackoutBuiltIn(snapshot)) {
        return false;
    }
    const bool isWaking = blackout_.wake.wakeStabilizationActive();
    blackout_.retries.cancelPendingBlackoutRetries();
    const SafetyRestoreOutcome outcome = blackout_.restore.restoreAfterMirroring(
        isWaking ? "display reconfiguration during wake: not mirroring" : "display reconfiguration: not mirroring");
    context_.log("handleDisplayReconfiguration restored {} display={} restored={}",
                 isWaking ? "during wake" : "immediately", snapshot.displayDiagnosticLabel(snapshot.builtIn),
                 rawValue(outcome));
    return true;
}

} // namespace parvex::displays
