#include "ParvexPro/wifi/RadioWork.h"

#include "ParvexPro/wifi/RoamCandidates.h"
#include "libs/shared-core/Localization.h"

namespace parvex::wifi {

namespace {

using platform::WiFiError;
using platform::WiFiNetwork;

constexpr char noInterfaceMessage[] = "No Wi-Fi interface found";

std::string scanFailureMessage(const WiFiError& error) {
    return "Wi-Fi scan unavailable: " + menuText(error.what(), "Unknown error");
}

WiFiStatusModel statusOf(const WiFiNetwork& current, std::size_t rememberedCount) {
    return {
        .ssid = current.ssid,
        .bssid = current.bssid,
        .rssi = current.rssi < 0 ? std::optional(current.rssi) : std::nullopt,
        .channel = makeChannelModel(current.channel),
        .rememberedNetworkCount = rememberedCount,
        .bestSwitchCandidateDetail = rememberedCount == 0 ? words::notApplicable : words::checking,
        .detail = current.ssid ? "Connected"
                               : "SSID unavailable; Wi-Fi may be disconnected, off, or missing Location permission",
    };
}

} // namespace

std::string displayName(const WiFiRoamCandidate& candidate) {
    return menuText(candidate.ssid, "SSID unavailable");
}

SnapshotResult RadioWork::scanNetworks(const SnapshotRequest& request) const {
    SnapshotResult result{.includedScan = request.includeScan,
                          .ignoredCandidateKeyCount = request.ignoredCandidateKeys.size()};
    WiFiStatusModel& status = result.status;
    const auto current = radio_.currentNetwork();
    if (!current) {
        status = {.bestSwitchCandidateDetail = words::unavailable,
                  .detail = noInterfaceMessage,
                  .updatedAt = scheduler_.now(),
                  .radio = radio_.hasNetworkService() ? WiFiStatusModel::Radio::noInterface
                                                      : WiFiStatusModel::Radio::noNetworkService};
        return result;
    }

    const auto remembered = rememberedNetworkSSIDs(radio_.networkProfiles());
    status = statusOf(*current, remembered.size());
    if (request.includeScan && !remembered.empty()) {
        try {
            status.trackedNetworks =
                buildRoamCandidates(scanRetryingOnce(request.emptyScanRetryDelay, result), remembered,
                                    request.ignoredCandidateKeys, *current, request.trackedNetworkLimit);
            status.visibleRememberedNetworkCount = status.trackedNetworks.size();
            status.bestSwitchCandidate = bestSwitchCandidate(status.trackedNetworks);
            status.bestSwitchCandidateDetail = words::notApplicable;
        } catch (const WiFiError& error) {
            result.scanMessage = scanFailureMessage(error);
            status.bestSwitchCandidateDetail = words::scanUnavailable;
        }
    }
    status.updatedAt = scheduler_.now();
    return result;
}

std::vector<WiFiNetwork> RadioWork::scanRetryingOnce(Seconds delay, SnapshotResult& result) const {
    const auto scan = [&] {
        ++result.scanAttemptCount;
        auto networks = radio_.scan();
        result.scanNetworkCount = networks.size();
        return networks;
    };
    auto networks = scan();
    if (networks.empty() && delay > 0s) {
        log_->logEvent("scan empty retrying delay={}s", logSeconds(delay));
        scheduler_.pause(delay);
        networks = scan();
        log_->logEvent("scan empty retry completed resultCount={}", networks.size());
    }
    return networks;
}

ReconnectResult RadioWork::reconnect(const WiFiRoamCandidate& candidate) const {
    if (!radio_.currentNetwork()) {
        return {false, noInterfaceMessage};
    }
    const std::string target = switchCandidateLogDescription(candidate);
    log_->logEvent("switch scan started target={{{}}} currentBefore={{{}}}", target, currentSummary());
    std::vector<WiFiNetwork> networks;
    try {
        networks = radio_.scan();
    } catch (const WiFiError& error) {
        log_->logEvent("switch scan failed target={{{}}} error={{{}}} currentAfter={{{}}}", target,
                       errorLogDescription(error), currentSummary());
        return {false, scanFailureMessage(error)};
    }

    const auto sameSSID = networksWithSSID(networks, candidate.ssid);
    const std::string sameSSIDList = visibleNetworksLogList(sameSSID);
    log_->logEvent(
        "switch scan completed target={{{}}} total={} sameSSID={} sameSSIDNetworks=[{}] currentAfterScan={{{}}}",
        target, networks.size(), sameSSID.size(), sameSSIDList, currentSummary());
    if (const auto chosen = strongestNetwork(networksMatching(networks, candidate))) {
        return join(*chosen, candidate);
    }
    log_->logEvent("switch target missing target={{{}}} sameSSIDNetworks=[{}] current={{{}}}", target, sameSSIDList,
                   currentSummary());
    return {false, displayName(candidate) + " is no longer visible"};
}

ReconnectResult RadioWork::join(const WiFiNetwork& network, const WiFiRoamCandidate& candidate) const {
    const std::string chosen = networkLogDetail(network);
    const std::string target = switchCandidateLogDescription(candidate);
    const std::string name = displayName(candidate);
    log_->logEvent("switch associate started target={{{}}} candidate={{{}}} currentBeforeAssociate={{{}}}", chosen,
                   target, currentSummary());
    try {
        radio_.associate(network);
        log_->logEvent("switch associate completed success=true target={{{}}} currentAfter={{{}}}", chosen,
                       currentSummary());
        return {true, "Switched to " + name};
    } catch (const WiFiError& error) {
        const WiFiNetwork current = radio_.currentNetwork().value_or(WiFiNetwork{});
        log_->logEvent("switch associate failed target={{{}}} candidate={{{}}} error={{{}}} liveCurrentSSIDMatches={} "
                       "currentAfterFailure={{{}}}",
                       chosen, target, errorLogDescription(error), current.ssid == candidate.ssid,
                       networkLogSummary(current));
    }
    if (!candidate.isCurrentSSID) {
        return {false, fmt::format("Could not join {}; ignoring it temporarily", name)};
    }
    // Within one network the system picks the strongest access point when it joins again.
    log_->logEvent("switch fallback disassociate target={{{}}} currentBeforeDisassociate={{{}}}", target,
                   currentSummary());
    radio_.disassociate();
    return {true, localizedFormat("Disconnected from %@; macOS will reconnect", name)};
}

std::string RadioWork::currentSummary() const {
    return networkLogSummary(radio_.currentNetwork().value_or(WiFiNetwork{}));
}

} // namespace parvex::wifi
