#pragma once

#include "libs/system-integration/SystemCapabilities.h"
#include "platform/api/DisplayBacklight.h"

namespace parvex::displays {

/// Uses the backlight's main path, checks every write by reading it back, and turns to the fallback when that fails.
class DisplayServicesBrightness final : public DisplayBrightnessControlling {
public:
    explicit DisplayServicesBrightness(platform::DisplayBacklight& backlight) : backlight_(backlight) {}

    [[nodiscard]] bool isAvailable() const override;
    [[nodiscard]] bool isCoreDisplayFallbackAvailable() const override;
    [[nodiscard]] std::string availabilityDescription() const override;
    [[nodiscard]] BrightnessCanChangeResult canChangeResult(platform::DisplayId display) const override;
    [[nodiscard]] BrightnessReadResult readBrightness(platform::DisplayId display) const override;
    BrightnessWriteResult writeBrightness(platform::DisplayId display, float value) override;

private:
    platform::DisplayBacklight& backlight_;
};

} // namespace parvex::displays
