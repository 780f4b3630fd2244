#include "ParvexPro/wifi/AutoSwitchDecision.h"

namespace parvex::wifi {

namespace {

using Step = AutoSwitchDecision::Step;

std::string moveDescription(const WiFiStatusModel& status) {
    const WiFiRoamCandidate& target = *status.bestSwitchCandidate;
    return fmt::format("currentSSID={} currentRSSI={} targetSSID={} targetBSSID={} targetRSSI={}",
                       logQuoted(status.ssid), *status.rssi, logQuoted(target.ssid), logQuoted(target.bssid),
                       target.rssi);
}

} // namespace

AutoSwitchDecision decideAutoSwitch(const WiFiRoamSettings& settings, const WiFiStatusModel& status,
                                    const std::optional<PendingCandidate>& pending, Date now) {
    if (!settings.autoNudgeEnabled) {
        return {};
    }
    if (!status.ssid || !status.rssi) {
        return {Step::reset, missingDataReason};
    }
    if (*status.rssi > settings.weakRSSIThreshold) {
        return {Step::reset, notWeakReason};
    }
    const auto& candidate = status.bestSwitchCandidate;
    if (!candidate || candidate->rssi < *status.rssi + settings.strongerAPDelta) {
        return {Step::reset, "no clearly stronger remembered Wi-Fi"};
    }
    if (!pending || pending->pendingCandidateID != candidate->candidateKey()) {
        return {Step::startWatching};
    }
    const Seconds stableFor = now - pending->pendingConditionStartedAt;
    const bool isStable = stableFor >= settings.limited(&WiFiRoamSettings::stableConditionSeconds);
    return {.step = isStable ? Step::switchNow : Step::keepWatching, .stableFor = stableFor};
}

std::optional<WiFiRoamCandidate> AutoSwitchWatch::evaluateAutoSwitch(const WiFiStatusModel& status,
                                                                     const std::string& reason) {
    const Date now = context_.scheduler.now();
    const AutoSwitchDecision decision = decideAutoSwitch(context_.settings.get(), status, pending_, now);
    switch (decision.step) {
    case Step::none: break;
    case Step::reset: resetPendingCandidate(decision.resetReason); break;
    case Step::startWatching:
        pending_ = {status.bestSwitchCandidate->candidateKey(), now};
        context_.lastEventDescription.set("Auto switch waiting for stable target");
        context_.log.logEvent("auto switch candidate started {} delta={} reason=\"{}\"", moveDescription(status),
                              status.bestSwitchCandidate->rssi - *status.rssi, reason);
        break;
    case Step::keepWatching:
        context_.log.logThrottled({"auto-pending", 60s}, "auto switch candidate pending stableFor={}s required={}s",
                                  logSeconds(decision.stableFor),
                                  logSeconds(context_.time(&WiFiRoamSettings::stableConditionSeconds)));
        break;
    case Step::switchNow:
        context_.lastEventDescription.set("Auto switch reconnecting");
        context_.log.logEvent("auto switch reconnecting {} stableFor={}s", moveDescription(status),
                              logSeconds(decision.stableFor));
        return status.bestSwitchCandidate;
    }
    return std::nullopt;
}

void AutoSwitchWatch::resetPendingCandidate(const std::string& reason) {
    if (std::exchange(pending_, std::nullopt)) {
        context_.log.logThrottled({"auto-reset-" + reason, 60s}, "auto switch candidate reset reason={}",
                                  logQuoted(reason));
    }
}

} // namespace parvex::wifi
