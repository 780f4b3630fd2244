#pragma once

#include "platform/api/WiFiRadio.h"

namespace parvex::platform {

class UnavailableWiFiRadio final : public WiFiRadio {
public:
    [[nodiscard]] std::optional<WiFiNetwork> currentNetwork() override { return std::nullopt; }
    [[nodiscard]] std::vector<WiFiProfile> networkProfiles() override { return {}; }
    [[nodiscard]] std::vector<WiFiNetwork> scan() override { return {}; }
    void associate(const WiFiNetwork& /*network*/) override { throw WiFiError("wifi", 0, "No Wi-Fi interface found"); }
    void disassociate() override {}
};

} // namespace parvex::platform
