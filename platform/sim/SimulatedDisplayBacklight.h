#pragma once

#include "platform/api/DisplayBacklight.h"

namespace parvex::platform {

/// The backlight of the built-in display while that is online. A test makes it drift by setting `level`.
class SimulatedDisplayBacklight final : public DisplayBacklight {
public:
    explicit SimulatedDisplayBacklight(const Displays& displays) : displays_(displays) {}

    [[nodiscard]] Support support() const override { return supported; }
    [[nodiscard]] bool canChange(DisplayId display) const override { return claimsToChange && hasBacklight(display); }

    [[nodiscard]] std::optional<float> read(DisplayId display) const override {
        return isReadable && hasBacklight(display) ? std::optional(level) : std::nullopt;
    }

    DisplayStatus write(DisplayId display, float newLevel) override {
        writes.push_back(newLevel);
        const DisplayStatus status = hasBacklight(display) ? writeStatus : displayStatus::illegalArgument;
        if (status == displayStatus::success && !ignoresWrites) {
            level = newLevel;
        }
        return status;
    }

    void announceChange(DisplayId /*display*/, double newLevel) override { announcements.push_back(newLevel); }

    [[nodiscard]] std::optional<double> fallbackRead(DisplayId display) const override { return read(display); }

    void fallbackWrite(DisplayId display, double newLevel) override {
        fallbackWrites.push_back(newLevel);
        if (hasBacklight(display) && !ignoresFallbackWrites) {
            level = static_cast<float>(newLevel);
        }
    }

    float level = 0.8F;
    Support supported{true, true, true, true, true, true, true, true};
    bool claimsToChange = true;
    bool isReadable = true;
    DisplayStatus writeStatus = displayStatus::success;
    /// The write is accepted, and nothing happens.
    bool ignoresWrites = false;
    bool ignoresFallbackWrites = false;

    // Attempts, failed ones included.
    std::vector<float> writes;
    std::vector<double> fallbackWrites;
    std::vector<double> announcements;

private:
    [[nodiscard]] bool hasBacklight(DisplayId display) const {
        const auto info = displays_.info(display);
        return info && info->isBuiltIn;
    }

    const Displays& displays_;
};

} // namespace parvex::platform
