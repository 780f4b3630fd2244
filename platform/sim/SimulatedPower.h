#pragma once

#include "platform/api/Power.h"

namespace parvex::platform {

/// A machine on mains power that accepts a request to sleep, and stays awake.
class SimulatedPower final : public Power {
public:
    void changeSource(std::optional<std::string> source) {
        source_ = std::move(source);
        sourceChanged_.emit();
    }

    [[nodiscard]] std::optional<std::string> powerSource() const override { return source_; }

    Subscription observePowerSource(std::function<void()> handler) override {
        return tellsOfChanges ? sourceChanged_.subscribe(std::move(handler)) : Subscription();
    }

    std::optional<std::uint32_t> requestSleep() override {
        ++sleepRequestCount;
        return sleepResult;
    }

    [[nodiscard]] std::optional<SessionState> session() const override { return sessionState; }

    bool tellsOfChanges = true;
    std::optional<std::uint32_t> sleepResult = 0;
    std::optional<SessionState> sessionState = SessionState{.isScreenLocked = false, .isOnConsole = true};
    int sleepRequestCount = 0;

private:
    std::optional<std::string> source_ = "AC Power";
    Signal<> sourceChanged_;
};

} // namespace parvex::platform
