#pragma once

#include "platform/api/WiFiRadio.h"

#include <algorithm>

namespace parvex::platform {

/// An interface that hears the access points the test puts on the air.
class SimulatedWiFiRadio final : public WiFiRadio {
public:
    [[nodiscard]] std::optional<WiFiNetwork> currentNetwork() override {
        const auto joined = std::ranges::find(onAir, joinedBssid, &WiFiNetwork::bssid);
        const WiFiNetwork network = joinedBssid && joined != onAir.end() ? *joined : WiFiNetwork{};
        return hasInterface && isServiceRunning ? std::optional(network) : std::nullopt;
    }

    [[nodiscard]] bool hasNetworkService() override { return isServiceRunning; }

    [[nodiscard]] std::vector<WiFiProfile> networkProfiles() override { return profiles; }

    [[nodiscard]] std::vector<WiFiNetwork> scan() override {
        ++scanCount;
        if (emptyScansLeft > 0) {
            --emptyScansLeft;
            return {};
        }
        if (scanFailure) {
            throw WiFiError(*scanFailure);
        }
        return onAir;
    }

    void associate(const WiFiNetwork& network) override {
        associations.push_back(network.bssid.value_or(""));
        if (associationFailure) {
            throw WiFiError(*associationFailure);
        }
        joinedBssid = network.bssid;
    }

    void disassociate() override { joinedBssid.reset(); }

    bool isServiceRunning = true;
    bool hasInterface = true;
    std::vector<WiFiNetwork> onAir;
    std::optional<std::string> joinedBssid;
    std::vector<WiFiProfile> profiles;

    int emptyScansLeft = 0;
    std::optional<WiFiError> scanFailure; ///< once the empty scans are used up
    std::optional<WiFiError> associationFailure;

    int scanCount = 0;
    std::vector<std::string> associations; ///< the BSSIDs asked for, failed attempts included
};

} // namespace parvex::platform
