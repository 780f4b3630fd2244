#pragma once

#include "platform/api/Scheduler.h"
#include "platform/api/WiFiRadio.h"

#include <atomic>

namespace parvex::platform {

/// Wi-Fi through NetworkManager on the system bus. It keeps nothing between calls, so a service that starts late or
/// restarts is simply found at the next one; without it there is no interface.
class NetworkManagerRadio final : public WiFiRadio {
public:
    explicit NetworkManagerRadio(Scheduler& scheduler) : scheduler_(scheduler) {}

    [[nodiscard]] std::optional<WiFiNetwork> currentNetwork() override;
    [[nodiscard]] bool hasNetworkService() override;
    [[nodiscard]] std::vector<WiFiProfile> networkProfiles() override;
    [[nodiscard]] std::vector<WiFiNetwork> scan() override;
    void associate(const WiFiNetwork& network) override;
    void disassociate() override;

    /// Makes every wait for a scan or a join end at once, now and from now on: the application is quitting.
    void stopWaiting() { isStopped_ = true; }

private:
    [[nodiscard]] bool waitUntil(Seconds limit, const std::function<bool()>& condition) const;

    Scheduler& scheduler_;
    std::atomic<bool> isStopped_ = false;
};

} // namespace parvex::platform
