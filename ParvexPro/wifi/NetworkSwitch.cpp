#include "ParvexPro/wifi/NetworkSwitch.h"

namespace parvex::wifi {

namespace {

constexpr Seconds settleDelay = 1.5s;
constexpr char completedReason[] = "switch completed";

} // namespace

void NetworkSwitch::requestSwitch(const WiFiRoamCandidate& candidate, const std::string& reason) {
    if (context_.isReconnectInProgress.get()) {
        context_.log.logThrottled({"switch-skip-in-progress", 5s},
                                  "switch skipped reason=\"already in progress\" requestReason=\"{}\"", reason);
        return;
    }
    context_.isReconnectInProgress.set(true);
    context_.lastEventDescription.set("Switching to " + displayName(candidate));
    const auto departing = context_.status.get().departingCandidate();
    context_.log.logEvent("switch requested reason=\"{}\" target={{{}}} previous={{{}}}", reason,
                          candidateLogDescription(candidate), candidateLogDescription(departing));
    context_.scheduler.background([radio = radio_, candidate] { return radio.reconnect(candidate); },
                                  lifetime_.guard([=, this](const ReconnectResult& result) {
                                      completeSwitch(candidate, reason, departing, result);
                                  }));
}

void NetworkSwitch::completeSwitch(const WiFiRoamCandidate& candidate, const std::string& reason,
                                   const std::optional<WiFiRoamCandidate>& departing, const ReconnectResult& result) {
    context_.isReconnectInProgress.set(false);
    if (result.succeeded) {
        alternatives_.recentlyLeftCandidate = departing;
    } else {
        alternatives_.markCandidateFailed(candidate, reason);
    }
    watch_.forget();
    drops_.resetPendingSignalDropScan(completedReason);
    context_.lastEventDescription.set(result.message);
    context_.log.logEvent("switch completed reason=\"{}\" success={} detail={} target={{{}}} recentlyLeft={{{}}}",
                          reason, result.succeeded, logQuoted(result.message), candidateLogDescription(candidate),
                          candidateLogDescription(alternatives_.recentlyLeftCandidate));
    if (result.succeeded) {
        settleAfterSwitch(completedReason);
    } else {
        refresher_.refresh(completedReason, Scan::now);
    }
}

void NetworkSwitch::settleAfterSwitch(const std::string& reason) {
    context_.log.logEvent("switch settle refresh immediate reason=\"{}\"", reason);
    refresher_.refresh(reason, Scan::none);
    settleScan_ = context_.scheduler.after(settleDelay, [this, reason] {
        context_.log.logEvent("switch settle scan firing reason=\"{}\" delay={}s", reason, settleDelay.count());
        refresher_.refresh(reason + " settled", Scan::now);
    });
}

} // namespace parvex::wifi
