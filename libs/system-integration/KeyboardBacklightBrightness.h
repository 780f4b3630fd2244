#pragma once

#include "platform/api/KeyboardBacklight.h"

#include <string>

namespace parvex::displays {

/// Its `value`, when there is one, lies between 0 and 1.
struct KeyboardBacklightReadResult : platform::KeyboardBacklight::Reading {
    bool available = false;
    std::optional<platform::KeyboardId> keyboardID;

    bool operator==(const KeyboardBacklightReadResult&) const = default;
};

struct KeyboardBacklightWriteResult {
    float requestedValue = 0;
    float clippedValue = 0;
    std::optional<platform::KeyboardId> keyboardID;
    bool writeSucceeded = false;
    KeyboardBacklightReadResult before;
    KeyboardBacklightReadResult after;

    bool operator==(const KeyboardBacklightWriteResult&) const = default;
};

/// The backlight of the built-in keyboard, or else of the first one. It asks afresh every time. Main thread only.
class KeyboardBacklightBrightness {
public:
    explicit KeyboardBacklightBrightness(platform::KeyboardBacklight& backlight) : backlight_(backlight) {}

    [[nodiscard]] KeyboardBacklightReadResult keyboardBacklightState() const;
    KeyboardBacklightWriteResult setKeyboardBacklight(float level);

    /// "50%", or "N/A" without a level.
    [[nodiscard]] static std::string percentText(std::optional<float> level);

private:
    [[nodiscard]] platform::KeyboardId preferredKeyboardBacklightID() const;
    [[nodiscard]] KeyboardBacklightReadResult readKeyboardBacklight(platform::KeyboardId keyboard) const;

    platform::KeyboardBacklight& backlight_;
};

} // namespace parvex::displays
