#pragma once

#include "platform/api/DdcBus.h"

#include <map>

namespace parvex::platform {

/// Monitors that speak DDC/CI; none at first. They ignore a message with a wrong address or checksum.
class SimulatedDdcBus final : public DdcBus {
public:
    struct Monitor {
        /// By VCP code. Any other code is answered as unsupported.
        std::map<std::uint8_t, std::uint16_t> values{{0x10, 70}, {0x12, 75}};
        std::uint16_t maximum = 100;
        bool opens = true;
        std::int32_t writeStatus = 0;
        std::int32_t readStatus = 0;
        /// Damages a reply on its way.
        std::function<void(Bytes&)> alterReply;
        /// Attempts, failed ones included.
        std::vector<Bytes> received;
    };

    [[nodiscard]] std::size_t externalChannelCount() const override { return monitors.size(); }
    [[nodiscard]] std::unique_ptr<DdcChannel> openExternalChannel(std::size_t index) override;
    [[nodiscard]] std::unique_ptr<DdcChannel> openDefaultChannel() override;

    std::vector<Monitor> monitors;
    std::optional<Monitor> defaultMonitor;
};

} // namespace parvex::platform
