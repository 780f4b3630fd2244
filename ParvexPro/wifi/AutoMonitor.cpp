#include "ParvexPro/wifi/AutoMonitor.h"

namespace parvex::wifi {

namespace {

using Settings = WiFiRoamSettings;

constexpr Seconds startupFullScanDeferralSeconds = 15s;
constexpr char loopReason[] = "auto monitor";

} // namespace

void AutoMonitor::updateAutoMonitor() {
    if (!isEnabled() || !parts_.permission.isAuthorized()) {
        stop();
    } else if (!autoMonitorTask_) {
        schedulePass(0s);
    }
}

void AutoMonitor::schedulePass(Seconds delay) {
    autoMonitorTask_ = context_.scheduler.after(delay, [this] {
        // The next pass is set first, so that this one can stop the loop.
        schedulePass(context_.time(&Settings::scanIntervalSeconds));
        requestAutoCheck(loopReason);
    });
}

bool AutoMonitor::mayContinue() {
    if (!isEnabled()) {
        return false;
    }
    if (!parts_.permission.isAuthorized()) {
        parts_.publisher.resetForMissingPermission();
        updateAutoMonitor();
        return false;
    }
    return true;
}

void AutoMonitor::requestAutoCheck(const std::string& reason) {
    if (mayContinue() && !context_.isScanning.get()) {
        parts_.refresher.takeSnapshot(reason, Scan::none,
                                      [this, reason](const auto&) { applyMonitorSnapshot(reason); });
    }
}

void AutoMonitor::applyMonitorSnapshot(const std::string& reason) {
    if (const auto plan = isEnabled() ? planBackgroundScan(context_.status.get(), reason) : std::nullopt) {
        startPlannedScan(*plan);
    }
}

std::optional<BackgroundScanPlan> AutoMonitor::planBackgroundScan(const WiFiStatusModel& status,
                                                                  const std::string& reason) {
    const Date now = context_.scheduler.now();
    if (autoMonitorStartedAt_ && reason == loopReason &&
        now - *autoMonitorStartedAt_ < startupFullScanDeferralSeconds) {
        context_.log.logVerbose({"startup-full-scan-deferred", 15s}, "auto monitor full scan deferred during startup");
        return std::nullopt;
    }
    if (!parts_.permission.isAuthorized()) {
        parts_.publisher.resetForMissingPermission();
        return std::nullopt;
    }
    if (!status.rssi) {
        parts_.watch.resetPendingCandidate(missingDataReason);
        parts_.drops.resetPendingSignalDropScan(missingDataReason);
        return BackgroundScanPlan{reason + " missing signal refresh", false,
                                  context_.time(&Settings::missingSignalScanIntervalSeconds)};
    }
    if (auto plan = parts_.drops.trackSignalDrop(status, *status.rssi, reason, now)) {
        return plan;
    }
    if (*status.rssi <= context_.settings.get().weakRSSIThreshold) {
        return BackgroundScanPlan{reason + " weak signal", true,
                                  context_.time(&Settings::weakSignalScanIntervalSeconds)};
    }
    parts_.watch.resetPendingCandidate(notWeakReason);
    return BackgroundScanPlan{reason + " healthy signal refresh", false,
                              context_.time(&Settings::healthySignalScanIntervalSeconds)};
}

void AutoMonitor::startPlannedScan(const BackgroundScanPlan& plan) {
    if (!mayContinue() ||
        !parts_.refresher.beginBackgroundScan(plan.reason, context_.scheduler.now(), plan.requiredInterval)) {
        return;
    }
    if (plan.signalDropBSSID) {
        parts_.drops.scanDidStart(*plan.signalDropBSSID);
    }
    parts_.refresher.takeSnapshot(plan.reason, Scan::now,
                                  [this, plan](const auto& result) { finishBackgroundScan(result, plan); });
}

void AutoMonitor::finishBackgroundScan(const SnapshotResult& result, const BackgroundScanPlan& plan) {
    if (!plan.evaluateAfterScan) {
        return;
    }
    if (result.foundNetworks()) {
        if (const auto target = parts_.watch.evaluateAutoSwitch(context_.status.get(), plan.reason)) {
            parts_.networkSwitch.requestSwitch(*target, "auto switch");
        }
    } else if (result.scanNetworkCount == 0U) {
        context_.log.logThrottled({"auto-empty-scan", 60s}, "auto switch skipped reason=\"empty scan result\"");
    }
}

} // namespace parvex::wifi
