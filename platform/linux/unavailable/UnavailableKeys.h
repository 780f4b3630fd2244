#pragma once

#include "platform/api/KeyState.h"
#include "platform/api/KeyboardBacklight.h"

namespace parvex::platform {

class UnavailableKeyState final : public KeyState {
public:
    [[nodiscard]] std::set<KeyCode> pressedKeyCodes() const override { return {}; }
};

class UnavailableKeyboardBacklight final : public KeyboardBacklight {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
    [[nodiscard]] std::vector<KeyboardId> keyboards() const override { return {}; }
    [[nodiscard]] Reading read(KeyboardId) const override { return {}; }
    bool write(KeyboardId, float) override { return false; }
};

} // namespace parvex::platform
