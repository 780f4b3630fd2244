#pragma once

#include "platform/api/Power.h"

namespace parvex::platform {

class UnavailablePower final : public Power {
public:
    [[nodiscard]] std::optional<std::string> powerSource() const override { return std::nullopt; }
    Subscription observePowerSource(std::function<void()>) override { return {}; }
    std::optional<std::uint32_t> requestSleep() override { return std::nullopt; }
    [[nodiscard]] std::optional<SessionState> session() const override { return std::nullopt; }
};

} // namespace parvex::platform
