#include "ParvexPro/wifi/RoamCandidates.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::wifi {

namespace {

using platform::WiFiNetwork;

/// No strict weak order: names that differ only in case are equivalent, yet equal names go on to their BSSIDs.
bool comesBefore(const WiFiRoamCandidate& left, const WiFiRoamCandidate& right) {
    if (left.rssi != right.rssi) {
        return left.rssi > right.rssi;
    }
    if (left.ssid != right.ssid) {
        return std::is_lt(text::collate(left.ssid, right.ssid, text::Collation::caseInsensitive));
    }
    return left.bssid.value_or("") < right.bssid.value_or("");
}

bool contains(std::span<const std::string> names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

} // namespace

std::vector<std::string> rememberedNetworkSSIDs(std::span<const platform::WiFiProfile> profiles) {
    std::vector<std::string> names;
    for (const auto& profile : profiles) {
        const std::string name = profile.ssid.value_or("");
        if (!name.empty() && !profile.isDisabled && !profile.isTemporarilyDisabled && !contains(names, name)) {
            names.push_back(name);
        }
    }
    return names;
}

void CandidatePool::add(const WiFiRoamCandidate& candidate) {
    const auto kept = std::ranges::find(candidates_, candidate.candidateKey(), &WiFiRoamCandidate::candidateKey);
    if (kept == candidates_.end()) {
        candidates_.push_back(candidate);
    } else if (candidate.rssi > kept->rssi) {
        *kept = candidate;
    }
}

std::vector<WiFiRoamCandidate> CandidatePool::strongest(int limit) const {
    auto sorted = candidates_;
    insertionSort(sorted, comesBefore);
    sorted.resize(std::min<std::size_t>(sorted.size(), std::max(limit, 1)));
    return sorted;
}

std::vector<WiFiRoamCandidate> buildRoamCandidates(std::span<const WiFiNetwork> networks,
                                                   std::span<const std::string> rememberedSSIDs,
                                                   const std::set<std::string>& ignoredKeys, const WiFiNetwork& current,
                                                   int limit) {
    CandidatePool pool;
    for (const WiFiNetwork& network : networks) {
        if (network.ssid && network.bssid && network.rssi < 0 && contains(rememberedSSIDs, *network.ssid) &&
            network.bssid != current.bssid && !ignoredKeys.contains(*network.bssid)) {
            pool.add({*network.ssid, network.bssid, network.rssi, makeChannelModel(network.channel),
                      network.ssid == current.ssid});
        }
    }
    return pool.strongest(limit);
}

std::optional<WiFiRoamCandidate> bestSwitchCandidate(std::span<const WiFiRoamCandidate> candidates) {
    std::optional<WiFiRoamCandidate> best;
    for (const WiFiRoamCandidate& candidate : candidates) {
        if (!candidate.isCurrentBSSID && (!best || candidate.rssi > best->rssi)) {
            best = candidate;
        }
    }
    return best;
}

std::optional<WiFiNetwork> strongestNetwork(std::span<const WiFiNetwork> networks) {
    return networks.empty() ? std::nullopt : std::optional(*std::ranges::max_element(networks, {}, &WiFiNetwork::rssi));
}

std::vector<WiFiNetwork> networksWithSSID(std::vector<WiFiNetwork> networks, const std::string& ssid) {
    std::erase_if(networks, [&](const WiFiNetwork& network) { return network.ssid != ssid; });
    return networks;
}

std::vector<WiFiNetwork> networksMatching(std::vector<WiFiNetwork> networks, const WiFiRoamCandidate& candidate) {
    std::erase_if(networks,
                  [&](const WiFiNetwork& network) { return candidate.bssid && network.bssid != candidate.bssid; });
    return networksWithSSID(std::move(networks), candidate.ssid);
}

} // namespace parvex::wifi
