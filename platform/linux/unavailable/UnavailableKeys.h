#pragma once

#include "platform/api/KeyState.h"

namespace parvex::platform {

class UnavailableKeyState final : public KeyState {
public:
    [[nodiscard]] std::set<KeyCode> pressedKeyCodes() const override { return {}; }
};

} // namespace parvex::platform
