#pragma once

#include "platform/api/SystemEvents.h"

#include <map>

namespace parvex::platform {

/// Events that happen when the test says so.
class SimulatedSystemEvents final : public SystemEvents {
public:
    /// Calls the observers before it returns.
    void send(SystemEvent event) { signals_[event].emit(); }

    [[nodiscard]] bool isObserved(SystemEvent event) const {
        return signals_.contains(event) && signals_.at(event).hasSubscribers();
    }

    Subscription observe(SystemEvent event, std::function<void()> handler) override {
        return signals_[event].subscribe(std::move(handler));
    }

private:
    std::map<SystemEvent, Signal<>> signals_;
};

} // namespace parvex::platform
