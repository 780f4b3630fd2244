#pragma once

#include "platform/api/KeyState.h"

namespace parvex::platform {

/// The keys that the test holds down.
class SimulatedKeyState final : public KeyState {
public:
    [[nodiscard]] std::set<KeyCode> pressedKeyCodes() const override { return pressed; }

    std::set<KeyCode> pressed;
};

} // namespace parvex::platform
