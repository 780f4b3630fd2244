#pragma once

#include "platform/api/Keys.h"

#include <map>

namespace parvex::platform {

/// A keyboard with just the keys that the test gives it.
class SimulatedKeyboard final : public Keyboard {
public:
    [[nodiscard]] std::optional<KeyCode> keyCodeForScanCode(std::uint32_t scanCode) const override {
        const auto found = keyCodesByScanCode.find(scanCode);
        return found != keyCodesByScanCode.end() ? std::optional(found->second) : std::nullopt;
    }

    std::map<std::uint32_t, KeyCode> keyCodesByScanCode;
};

} // namespace parvex::platform
