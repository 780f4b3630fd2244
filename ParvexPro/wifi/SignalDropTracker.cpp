#include "ParvexPro/wifi/SignalDropTracker.h"

namespace parvex::wifi {

using Settings = WiFiRoamSettings;

std::optional<BackgroundScanPlan> SignalDropTracker::trackSignalDrop(const WiFiStatusModel& status, int rssi,
                                                                     const std::string& reason, Date now) {
    const SignalStrengthSample sample{status.bssid.value_or(""), signalStrengthPercent(rssi), now};
    if (sample.bssid.empty()) {
        resetPendingSignalDropScan("missing current BSSID");
        return std::nullopt;
    }
    prune(now);
    if (pendingSignalDropScan_ && pendingSignalDropScan_->bssid != sample.bssid) {
        resetPendingSignalDropScan(
            fmt::format("BSSID changed from {} to {}", pendingSignalDropScan_->bssid, sample.bssid));
    }

    std::optional<BackgroundScanPlan> plan;
    if (!pendingSignalDropScan_) {
        lookForDrop(sample);
    } else if (followDrop(sample)) {
        plan = {reason + " signal drop", true, context_.time(&Settings::signalDropScanMinimumIntervalSeconds),
                sample.bssid};
    }
    signalStrengthSamples_.push_back(sample);
    return plan;
}

void SignalDropTracker::scanDidStart(const std::string& bssid) {
    lastSignalDropScanAtByBSSID_[bssid] = context_.scheduler.now();
    resetPendingSignalDropScan("drop-triggered scan started");
}

void SignalDropTracker::resetPendingSignalDropScan(const std::string& reason) {
    if (const auto drop = std::exchange(pendingSignalDropScan_, std::nullopt)) {
        context_.log.logVerbose({fmt::format("signal-drop-reset-{}-{}", reason, drop->bssid), 30s},
                                "signal drop pending reset reason={} bssid={} baseline={}% threshold={}%",
                                logQuoted(reason), logQuoted(drop->bssid), drop->baselinePercent,
                                drop->thresholdPercent);
    }
}

void SignalDropTracker::prune(Date now) {
    const Seconds window = context_.time(&Settings::signalDropSampleWindowSeconds);
    const Seconds cooldown = context_.time(&Settings::signalDropScanCooldownSeconds);
    std::erase_if(signalStrengthSamples_, [&](const auto& sample) { return now - sample.observedAt > window; });
    std::erase_if(lastSignalDropScanAtByBSSID_, [&](const auto& entry) { return now - entry.second >= cooldown; });
}

void SignalDropTracker::lookForDrop(const SignalStrengthSample& sample) {
    const Settings& settings = context_.settings.get();
    const int current = sample.strengthPercent;
    int baseline = current;
    std::optional<int> previous;
    for (const SignalStrengthSample& earlier : signalStrengthSamples_) {
        if (earlier.bssid == sample.bssid) {
            baseline = std::max(baseline, earlier.strengthPercent);
            previous = earlier.strengthPercent;
        }
    }
    const int threshold =
        std::min(signalStrengthPercent(settings.weakRSSIThreshold) + settings.signalDropThresholdMarginPercent,
                 settings.signalDropThresholdMaximumPercent);
    const int baselineDrop = baseline - current;
    const int previousDrop = previous.value_or(current) - current;
    if (current > threshold ||
        (baselineDrop < settings.signalDropBaselinePercent && previousDrop < settings.signalDropPreviousPollPercent)) {
        return;
    }
    if (const auto remaining = remainingCooldown(sample)) {
        context_.log.logThrottled({"signal-drop-cooldown-" + sample.bssid, 30s},
                                  "signal drop ignored cooldown bssid={} remaining={}s", logQuoted(sample.bssid),
                                  logSeconds(*remaining));
        return;
    }

    const Seconds required =
        context_.time(baselineDrop >= settings.signalDropHugePercent ? &Settings::signalDropHugeStableSeconds
                                                                     : &Settings::signalDropNormalStableSeconds);
    pendingSignalDropScan_ = {sample.bssid, sample.observedAt, baseline, threshold, required};
    context_.log.logEvent("signal drop pending started bssid={} current={}% baseline={}% previous={} baselineDrop={}% "
                          "previousDrop={}% threshold={}% required={}s",
                          logQuoted(sample.bssid), current, baseline, previous ? fmt::format("{}%", *previous) : "nil",
                          baselineDrop, previousDrop, threshold, logSeconds(required));
}

bool SignalDropTracker::followDrop(const SignalStrengthSample& sample) {
    const Settings& settings = context_.settings.get();
    PendingSignalDropScan& drop = *pendingSignalDropScan_;
    const int current = sample.strengthPercent;
    const int depth = drop.baselinePercent - current;
    if (depth <= settings.signalDropRecoveryPercent || current > drop.thresholdPercent) {
        resetPendingSignalDropScan(fmt::format("signal recovered current={}% baseline={}% threshold={}%", current,
                                               drop.baselinePercent, drop.thresholdPercent));
        return false;
    }

    const std::string bssid = logQuoted(sample.bssid);
    const Seconds hugeStableTime = context_.time(&Settings::signalDropHugeStableSeconds);
    if (depth >= settings.signalDropHugePercent && drop.requiredStableSeconds > hugeStableTime) {
        drop.requiredStableSeconds = hugeStableTime;
        context_.log.logThrottled({"signal-drop-huge-" + sample.bssid, 30s},
                                  "signal drop pending upgraded to huge-drop timing bssid={} drop={}% required={}s",
                                  bssid, depth, logSeconds(hugeStableTime));
    }

    const Seconds stableFor = sample.observedAt - drop.startedAt;
    if (stableFor < drop.requiredStableSeconds) {
        context_.log.logThrottled({"signal-drop-pending-" + sample.bssid, 15s},
                                  "signal drop pending bssid={} current={}% baseline={}% stableFor={}s required={}s",
                                  bssid, current, drop.baselinePercent, logSeconds(stableFor),
                                  logSeconds(drop.requiredStableSeconds));
        return false;
    }
    if (const auto remaining = remainingCooldown(sample)) {
        resetPendingSignalDropScan(
            fmt::format("drop-triggered scan cooldown active remaining={}s", logSeconds(*remaining)));
        return false;
    }
    context_.log.logEvent("signal drop scan ready bssid={} current={}% baseline={}% stableFor={}s", bssid, current,
                          drop.baselinePercent, logSeconds(stableFor));
    return true;
}

std::optional<Seconds> SignalDropTracker::remainingCooldown(const SignalStrengthSample& sample) const {
    const auto lastScan = lastSignalDropScanAtByBSSID_.find(sample.bssid);
    if (lastScan == lastSignalDropScanAtByBSSID_.end()) {
        return std::nullopt;
    }
    const Seconds remaining =
        context_.time(&Settings::signalDropScanCooldownSeconds) - (sample.observedAt - lastScan->second);
    return remaining > 0s ? std::optional(remaining) : std::nullopt;
}

} // namespace parvex::wifi
