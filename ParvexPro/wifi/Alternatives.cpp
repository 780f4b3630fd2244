#include "ParvexPro/wifi/Alternatives.h"

#include "ParvexPro/wifi/RoamCandidates.h"

namespace parvex::wifi {

namespace {

bool isInUse(const WiFiRoamCandidate& candidate, const WiFiStatusModel& status) {
    return status.bssid && candidate.bssid == status.bssid;
}

/// A settled line does not turn back into "Checking...". A missing permission is not settled: this snapshot had it.
const std::string& carriedDetail(const WiFiStatusModel& previous, const WiFiStatusModel& status) {
    const bool givesWay = status.bestSwitchCandidateDetail == words::checking &&
                          previous.bestSwitchCandidateDetail != words::permissionNeeded;
    return status.bestSwitchCandidate || givesWay ? previous.bestSwitchCandidateDetail
                                                  : status.bestSwitchCandidateDetail;
}

} // namespace

WiFiStatusModel Alternatives::carryOverAlternatives(WiFiStatusModel status) {
    if (!status.hasCurrentData() && !recentlyLeftCandidate) {
        context_.log.logVerbose({"alternative-preserve-no-current", 30s},
                                "alternative preserve skipped cause=no-current-and-no-recently-left detail={}",
                                logQuoted(status.bestSwitchCandidateDetail));
        return status;
    }
    if (!status.trackedNetworks.empty() || status.bestSwitchCandidate) {
        return status;
    }

    const WiFiStatusModel& previous = context_.status.get();
    const auto departed = departedCurrentCandidate(status);
    CandidatePool pool;
    for (const WiFiRoamCandidate& candidate : previous.trackedNetworks) {
        if (!isInUse(candidate, status)) {
            pool.add(candidate);
        }
    }
    if (departed) {
        pool.add(*departed);
    }
    if (recentlyLeftCandidate && recentlyLeftCandidate->bssid != status.bssid) {
        pool.add(*recentlyLeftCandidate);
    }
    status.trackedNetworks = pool.strongest(context_.settings.get().trackedNetworkLimit);
    status.visibleRememberedNetworkCount = status.trackedNetworks.size();

    const auto& favourite = status.bssid ? previous.bestSwitchCandidate : recentlyLeftCandidate;
    auto& best = status.bestSwitchCandidate;
    best = favourite && !isInUse(*favourite, status) ? favourite : bestSwitchCandidate(status.trackedNetworks);

    const Throttle throttle{fmt::format("alternative-preserve-{}-{}-{}", status.bssid.value_or("unknown"),
                                        best ? best->candidateKey() : "none", status.bestSwitchCandidateDetail),
                            best ? 30s : 15s};
    status.bestSwitchCandidateDetail = carriedDetail(previous, status);
    context_.log.logVerbose(
        throttle,
        "alternative preserve reason=no-scan currentBSSID={} previousTracked={} preservedTracked={} "
        "previousCandidate={{{}}} departedCurrent={{{}}} recentlyLeft={{{}}} resultCandidate={{{}}} resultDetail={}",
        logQuoted(status.bssid), previous.trackedNetworks.size(), status.trackedNetworks.size(),
        candidateLogDescription(previous.bestSwitchCandidate), candidateLogDescription(departed),
        candidateLogDescription(recentlyLeftCandidate), candidateLogDescription(best),
        logQuoted(status.bestSwitchCandidateDetail));
    return status;
}

std::optional<WiFiRoamCandidate> Alternatives::departedCurrentCandidate(const WiFiStatusModel& status) const {
    const WiFiStatusModel& previous = context_.status.get();
    return previous.bssid != status.bssid ? previous.departingCandidate() : std::nullopt;
}

void Alternatives::markCandidateFailed(const WiFiRoamCandidate& candidate, const std::string& reason) {
    const Seconds retryTime = context_.time(&WiFiRoamSettings::failedNetworkRetrySeconds);
    const std::string key = candidate.bssid.value_or(candidate.candidateKey());
    failedCandidateAttempts_[key] = {context_.scheduler.now() + retryTime, reason};
    context_.log.logEvent("candidate ignored temporarily key={} reason=\"{}\" retryIn={}s target={{{}}}",
                          logQuoted(key), reason, logSeconds(retryTime), candidateLogDescription(candidate));
}

std::set<std::string> Alternatives::activeFailedCandidateKeys() {
    const Date now = context_.scheduler.now();
    std::set<std::string> keys;
    for (const auto& [key, attempt] : failedCandidateAttempts_) {
        if (attempt.retryUntil > now) {
            keys.insert(key);
        } else {
            context_.log.logThrottled({"candidate-retry-restored-" + key, 60s},
                                      "candidate retry restored key={} originalReason={}", logQuoted(key),
                                      logQuoted(attempt.reason));
        }
    }
    std::erase_if(failedCandidateAttempts_, [&](const auto& entry) { return !keys.contains(entry.first); });
    return keys;
}

} // namespace parvex::wifi
