#include "ParvexPro/displays/WakeCycle.h"

namespace parvex::displays {
namespace {

constexpr float wakeInitialBrightnessFloor = 0.3F;
constexpr float zeroRefreshKickValue = 0.3F;
constexpr Seconds zeroRefreshKickDelay = 180ms;

} // namespace

std::string screenLockDescription(const platform::Power& power) {
    const auto session = power.session();
    if (!session) {
        return "session=unknown";
    }
    return fmt::format("screenLocked={} onConsole={}", logText(session->isScreenLocked), logText(session->isOnConsole));
}

void WakeCycle::begin(std::int64_t retryGeneration) {
    ++wakeID_;
    record_ = Record{.retryGeneration = retryGeneration, .startedAt = context_.scheduler.uptime()};
}

void WakeCycle::logWakeSummary(std::optional<std::string_view> result, std::string_view reason) const {
    if (!record_) {
        return;
    }
    const Record& record = *record_;
    const std::string_view lastResult = record.lastResult ? rawValue(*record.lastResult) : "nil";
    context_.log("wake summary wakeID={} generation={} activeWakeRetryGeneration={} result={} reason=\"{}\" elapsed={} "
                 "sawBuiltIn={} sawMirroring={} floorWriteSucceeded={} kickAttempted={} kickSucceeded={} "
                 "kickAttempts={}/{} kickRearms={} firstBlackoutElapsed={} lastBrightness={} "
                 "lastBlackoutWriteSucceeded={} lastResult={} {}",
                 wakeID_, record.retryGeneration, record.retryGeneration, result.value_or(lastResult), reason,
                 elapsedText(context_.scheduler.uptime()), record.sawBuiltIn, record.sawMirroring,
                 record.floorWriteSucceeded, record.kick.attempts() > 0, record.kick.wasUsed(), record.kick.attempts(),
                 ZeroRefreshKick::maxZeroRefreshKickAttemptsPerWake, record.kick.rearmCount(),
                 elapsedText(record.firstBlackoutAt), logText(record.lastBrightnessRead),
                 logText(record.lastBlackoutWriteSucceeded), lastResult, screenLockDescription(power_));
}

bool WakeCycle::wakeStabilizationActive() const {
    return record_ && context_.scheduler.uptime() - record_->startedAt < stabilizationWindow;
}

std::string WakeCycle::wakeLogTag() const {
    return record_ ? fmt::format("wakeID={} wakeElapsed={}", wakeID_, elapsedText(context_.scheduler.uptime()))
                   : "wakeID=nil wakeElapsed=nil";
}

std::optional<std::int64_t> WakeCycle::activeWakeRetryGeneration() const {
    return record_ ? std::optional(record_->retryGeneration) : std::nullopt;
}

void WakeCycle::noteWakeSnapshotBuiltIn(const DisplaySnapshot& snapshot) {
    if (!wakeStabilizationActive()) {
        return;
    }
    if (!snapshot.hasBuiltIn() || record_->last.hadBuiltIn == false) {
        record_->kick.rearmZeroRefreshKick();
        record_->last = {};
    }
    record_->last.hadBuiltIn = snapshot.hasBuiltIn();
}

void WakeCycle::noteWakeBuiltInSeen(const DisplaySnapshot& snapshot, std::string_view reason) {
    if (record_ && !std::exchange(record_->sawBuiltIn, true)) {
        context_.log("wake first built-in detected {} reason=\"{}\" display={}", wakeLogTag(), reason,
                     snapshot.displayDiagnosticLabel(snapshot.builtIn));
    }
}

void WakeCycle::applyWakeBrightnessFloor(const DisplaySnapshot& snapshot, std::string_view reason) {
    if (!wakeStabilizationActive() || record_->floorApplied) {
        return;
    }
    const auto level = record_->lastBrightnessRead = context_.brightness.readBrightness(*snapshot.builtIn).value;
    if (!level) {
        return;
    }
    if (*level >= wakeInitialBrightnessFloor) {
        record_->floorApplied = true;
        return;
    }
    const auto write = context_.brightness.writeBrightness(*snapshot.builtIn, wakeInitialBrightnessFloor);
    record_->floorApplied = record_->floorWriteSucceeded = write.succeeded();
    context_.log("wake initial brightness floor {} reason=\"{}\" display={} current={:.4f} floor={:.4f} {}",
                 wakeLogTag(), reason, snapshot.displayDiagnosticLabel(snapshot.builtIn), *level,
                 wakeInitialBrightnessFloor, write.logDescription());
}

void WakeCycle::noteWakeSnapshotMirroring(const DisplaySnapshot& snapshot) {
    if (!wakeStabilizationActive()) {
        return;
    }
    const Topology now{.hadBuiltIn = true,
                       .shouldBlackout = shouldBlackoutBuiltIn(snapshot),
                       .mirrorTarget = snapshot.builtInMirrorsDisplay,
                       .builtInInMirrorSet = snapshot.info(*snapshot.builtIn).isInMirrorSet};
    const Topology last = std::exchange(record_->last, now);
    if ((last.shouldBlackout == false && now.shouldBlackout == true) || (!last.mirrorTarget && now.mirrorTarget) ||
        (last.builtInInMirrorSet == false && now.builtInInMirrorSet == true)) {
        record_->kick.rearmZeroRefreshKick();
    }
}

void WakeCycle::noteWakeMirroringSeen(const DisplaySnapshot& snapshot, std::string_view reason) {
    if (record_ && !std::exchange(record_->sawMirroring, true)) {
        context_.log("wake first mirroring detected {} reason=\"{}\" display={} mirrors={}", wakeLogTag(), reason,
                     snapshot.displayDiagnosticLabel(snapshot.builtIn),
                     snapshot.displayDiagnosticLabel(snapshot.builtInMirrorsDisplay));
    }
}

void WakeCycle::kickIfDue(const DisplaySnapshot& snapshot) {
    if (!wakeStabilizationActive()) {
        return;
    }
    ZeroRefreshKick& kick = record_->kick;
    record_->lastBrightnessRead = context_.brightness.readBrightness(*snapshot.builtIn).value;
    kick.noteBrightness(record_->lastBrightnessRead);
    if (!kick.isDue()) {
        return;
    }
    const auto write = context_.brightness.writeBrightness(*snapshot.builtIn, zeroRefreshKickValue);
    kick.noteAttempt(write.succeeded());
    context_.log("brightness zero-refresh kick {} display={} value={:.4f} delay={:.2f}s attempt={}/{} {}", wakeLogTag(),
                 snapshot.displayDiagnosticLabel(snapshot.builtIn), zeroRefreshKickValue, zeroRefreshKickDelay.count(),
                 kick.attempts(), ZeroRefreshKick::maxZeroRefreshKickAttemptsPerWake, write.logDescription());
    if (write.succeeded()) {
        context_.scheduler.pause(zeroRefreshKickDelay);
    }
}

void WakeCycle::noteBlackoutWrite(const BrightnessWriteResult& write, const DisplaySnapshot& snapshot,
                                  std::string_view reason) {
    if (!wakeStabilizationActive()) {
        return;
    }
    record_->lastBlackoutWriteSucceeded = write.succeeded();
    if (write.succeeded() && !record_->firstBlackoutAt) {
        record_->firstBlackoutAt = context_.scheduler.uptime();
        context_.log("wake first blackout write {} reason=\"{}\" display={}", wakeLogTag(), reason,
                     snapshot.displayDiagnosticLabel(snapshot.builtIn));
    }
}

void WakeCycle::recordWakeResult(ApplyResult result) {
    if (record_) {
        record_->lastResult = result;
    }
}

std::string WakeCycle::elapsedText(std::optional<Instant> moment) const {
    return moment ? fmt::format("{:.1f}s", Seconds(*moment - record_->startedAt).count()) : "nil";
}

} // namespace parvex::displays
