#pragma once

#include "platform/linux/core/KeyCodes.h"

namespace parvex::platform {

class LinuxKeyboard final : public Keyboard {
public:
    [[nodiscard]] std::optional<KeyCode> keyCodeForScanCode(std::uint32_t scanCode) const override {
        return keyCodeFromX11(scanCode);
    }
};

} // namespace parvex::platform
