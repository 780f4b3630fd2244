#pragma once

#include "ParvexPro/wifi/WiFiStatusModel.h"

#include <set>
#include <span>

namespace parvex::wifi {

// Pure functions over what the radio reports.

/// The networks that may be joined, each once, in the system's order.
[[nodiscard]] std::vector<std::string> rememberedNetworkSSIDs(std::span<const platform::WiFiProfile> profiles);

/// Collects candidates, keeping the strongest sighting of each access point.
class CandidatePool {
public:
    void add(const WiFiRoamCandidate& candidate);
    /// The strongest first, then by name; at least one, whatever the limit.
    [[nodiscard]] std::vector<WiFiRoamCandidate> strongest(int limit) const;

private:
    std::vector<WiFiRoamCandidate> candidates_;
};

/// The access points of remembered networks, without the current one and those whose BSSID is ignored.
[[nodiscard]] std::vector<WiFiRoamCandidate> buildRoamCandidates(std::span<const platform::WiFiNetwork> networks,
                                                                 std::span<const std::string> rememberedSSIDs,
                                                                 const std::set<std::string>& ignoredKeys,
                                                                 const platform::WiFiNetwork& current, int limit);

[[nodiscard]] std::optional<WiFiRoamCandidate> bestSwitchCandidate(std::span<const WiFiRoamCandidate> candidates);

[[nodiscard]] std::optional<platform::WiFiNetwork> strongestNetwork(std::span<const platform::WiFiNetwork> networks);
[[nodiscard]] std::vector<platform::WiFiNetwork> networksWithSSID(std::vector<platform::WiFiNetwork> networks,
                                                                  const std::string& ssid);
/// The candidate's access point, or every one of its network when it names none.
[[nodiscard]] std::vector<platform::WiFiNetwork> networksMatching(std::vector<platform::WiFiNetwork> networks,
                                                                  const WiFiRoamCandidate& candidate);

} // namespace parvex::wifi
