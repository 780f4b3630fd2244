#include "libs/system-integration/KeyboardBacklightBrightness.h"

#include "libs/foundation/Numbers.h"

namespace parvex::displays {
namespace {

std::optional<float> usableLevel(std::optional<float> level) {
    return level && std::isfinite(*level) ? std::optional(clamped(*level, 0.0F, 1.0F)) : std::nullopt;
}

} // namespace

KeyboardBacklightReadResult KeyboardBacklightBrightness::keyboardBacklightState() const {
    return backlight_.isAvailable() ? readKeyboardBacklight(preferredKeyboardBacklightID())
                                    : KeyboardBacklightReadResult{};
}

KeyboardBacklightWriteResult KeyboardBacklightBrightness::setKeyboardBacklight(float level) {
    const KeyboardBacklightReadResult before = keyboardBacklightState();
    KeyboardBacklightWriteResult result{.requestedValue = level,
                                        .clippedValue = usableLevel(level).value_or(level),
                                        .keyboardID = before.keyboardID,
                                        .before = before,
                                        .after = before};
    if (std::isfinite(level) && before.keyboardID) {
        result.writeSucceeded = backlight_.write(*before.keyboardID, result.clippedValue);
        result.after = readKeyboardBacklight(*before.keyboardID);
    }
    return result;
}

std::string KeyboardBacklightBrightness::percentText(std::optional<float> level) {
    const auto usable = usableLevel(level);
    return usable ? std::to_string(rounded(*usable * 100)) + "%" : "N/A";
}

platform::KeyboardId KeyboardBacklightBrightness::preferredKeyboardBacklightID() const {
    const auto keyboards = backlight_.keyboards();
    for (const platform::KeyboardId keyboard : keyboards) {
        if (backlight_.read(keyboard).isBuiltIn.value_or(false)) {
            return keyboard;
        }
    }
    return keyboards.empty() ? platform::KeyboardBacklight::defaultKeyboard : keyboards.front();
}

KeyboardBacklightReadResult KeyboardBacklightBrightness::readKeyboardBacklight(platform::KeyboardId keyboard) const {
    KeyboardBacklightReadResult result{backlight_.read(keyboard), true, keyboard};
    result.value = usableLevel(result.value);
    return result;
}

} // namespace parvex::displays
