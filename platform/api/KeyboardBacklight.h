#pragma once

#include "libs/foundation/Lifetime.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace parvex::platform {

using KeyboardId = std::uint64_t;

/// The lights under the keys, from 0 to 1. Main thread only.
class KeyboardBacklight : public Interface {
public:
    /// What the system does not tell is absent.
    struct Reading {
        std::optional<float> value;
        std::optional<bool> isBuiltIn;
        std::optional<bool> isAmbientFeatureAvailable;
        std::optional<bool> isAutoBrightnessEnabled;
        std::optional<bool> isBacklightDimmed;
        std::optional<bool> isBacklightSaturated;
        std::optional<bool> isBacklightSuppressed;

        bool operator==(const Reading&) const = default;
    };

    /// The keyboard of a system that has a backlight but lists none.
    static constexpr KeyboardId defaultKeyboard = 1;

    [[nodiscard]] virtual bool isAvailable() const = 0;
    [[nodiscard]] virtual std::vector<KeyboardId> keyboards() const = 0;
    [[nodiscard]] virtual Reading read(KeyboardId keyboard) const = 0;
    virtual bool write(KeyboardId keyboard, float level) = 0;
};

} // namespace parvex::platform
