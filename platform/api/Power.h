#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace parvex::platform {

struct SessionState {
    std::optional<bool> isScreenLocked;
    std::optional<bool> isOnConsole;
};

/// Where the machine's power comes from, and putting it to sleep. Main thread only.
class Power : public Interface {
public:
    /// "AC Power", "Battery Power" or "UPS Power".
    [[nodiscard]] virtual std::optional<std::string> powerSource() const = 0;
    /// The handler is called on any thread, and never once the subscription has ended. The subscription is empty when
    /// the system does not tell of such changes.
    virtual Subscription observePowerSource(std::function<void()> handler) = 0;

    /// 0 when the request was accepted; nothing when there is nobody to ask.
    virtual std::optional<std::uint32_t> requestSleep() = 0;

    [[nodiscard]] virtual std::optional<SessionState> session() const = 0;
};

} // namespace parvex::platform
