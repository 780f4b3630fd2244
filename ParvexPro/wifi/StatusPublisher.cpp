#include "ParvexPro/wifi/StatusPublisher.h"

namespace parvex::wifi {

namespace {

/// What the line of the best alternative stands for. A key holds "|", which no status word does.
std::string alternativeIdentity(const WiFiStatusModel& status) {
    return status.bestSwitchCandidate ? status.bestSwitchCandidate->candidateKey() : status.bestSwitchCandidateDetail;
}

} // namespace

void StatusPublisher::applyRefreshResult(const SnapshotResult& result, const std::string& reason) {
    const WiFiStatusModel previous = context_.status.get();
    WiFiStatusModel status = result.status;
    const bool didScan = result.includedScan && !result.scanMessage;
    // An empty scan on a radio that is associated is a hiccup, not an empty sky.
    const bool isPreserved = didScan && result.scanNetworkCount == 0U && status.hasCurrentData();
    if (!result.includedScan || isPreserved) {
        status = alternatives_.carryOverAlternatives(std::move(status));
    }
    if (isPreserved) {
        context_.log.logThrottled(
            {"scan-empty-preserve", 30s},
            "scan empty preserving alternative reason=\"{}\" previousCandidate={{{}}} resultCandidate={{{}}}", reason,
            candidateLogDescription(previous.bestSwitchCandidate), candidateLogDescription(status.bestSwitchCandidate));
    }
    if (!status.ssid && !permission_.isAuthorized()) {
        status.detail = permission_.locationLimitationDetail();
        status.bestSwitchCandidateDetail = words::permissionNeeded;
    }
    context_.status.set(status);

    if (result.foundNetworks()) {
        lastUsefulScanAt_ = context_.scheduler.now();
    }
    if (didScan && !isPreserved && status.hasCurrentData() && alternatives_.recentlyLeftCandidate) {
        context_.log.logEvent("recently-left candidate cleared reason=\"{}\" scanSucceeded=true currentBSSID={}",
                              reason, logQuoted(status.bssid));
        alternatives_.recentlyLeftCandidate.reset();
    }
    logSnapshotApplied(previous, result, reason);
    describeLastEvent(result, reason);
}

void StatusPublisher::applyPermissionNeededStatus(const std::string& reason) {
    const WiFiStatusModel previous = context_.status.get();
    const std::string detail = permission_.locationLimitationDetail();
    context_.status.set({.bestSwitchCandidateDetail = words::permissionNeeded,
                         .detail = detail,
                         .updatedAt = context_.scheduler.now()});
    context_.lastEventDescription.set(detail);
    resetForMissingPermission();
    logSnapshotApplied(previous, {context_.status.get()}, reason);
}

void StatusPublisher::resetForMissingPermission() {
    const std::string reason = "location permission needed";
    watch_.resetPendingCandidate(reason);
    drops_.resetPendingSignalDropScan(reason);
}

void StatusPublisher::logSnapshotApplied(const WiFiStatusModel& previous, const SnapshotResult& result,
                                         const std::string& reason) {
    const WiFiStatusModel& status = context_.status.get();
    const bool candidateChanged = alternativeIdentity(previous) != alternativeIdentity(status) ||
                                  previous.bestSwitchCandidateDetail != status.bestSwitchCandidateDetail;
    const std::string line =
        fmt::format("snapshot applied reason=\"{}\" includedScan={} scanNetworks={} scanAttempts={} ignoredFailed={} "
                    "current={{{}}} "
                    "previousCandidate={{{}}} candidateChanged={}",
                    reason, result.includedScan, logNumber(result.scanNetworkCount), result.scanAttemptCount,
                    result.ignoredCandidateKeyCount, statusLogDescription(status),
                    candidateLogDescription(previous.bestSwitchCandidate), candidateChanged);
    if (result.includedScan) {
        context_.log.logEvent("{}", line);
    } else if (candidateChanged) {
        context_.log.logThrottled({fmt::format("snapshot-{}-{}", reason, alternativeIdentity(status)), 15s}, "{}",
                                  line);
    } else if (alternativeIdentity(status) == words::checking) {
        context_.log.logVerbose({"snapshot-checking-" + reason, 60s}, "{}", line);
    }
}

void StatusPublisher::describeLastEvent(const SnapshotResult& result, const std::string& reason) {
    const WiFiStatusModel& status = context_.status.get();
    if (result.scanMessage) {
        context_.lastEventDescription.set(*result.scanMessage);
        context_.log.logThrottled({"scan-unavailable", 120s}, "scan unavailable reason=\"{}\" detail={}", reason,
                                  logQuoted(result.scanMessage));
    } else if (status.ssid) {
        context_.lastEventDescription.set(context_.isReconnectInProgress.get() ? "Reconnect in progress"
                                                                               : "Wi-Fi status updated");
    } else {
        context_.lastEventDescription.set(status.detail);
        const Throttle throttle = permission_.isAuthorized() ? Throttle{"status-limited", 120s}
                                                             : Throttle{"status-limited-location-permission", 900s};
        context_.log.logThrottled(throttle, "status limited reason=\"{}\" detail={}", reason, logQuoted(status.detail));
    }
}

} // namespace parvex::wifi
