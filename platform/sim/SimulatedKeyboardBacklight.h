#pragma once

#include "platform/api/KeyboardBacklight.h"

#include <map>

namespace parvex::platform {

/// Unavailable until the test adds a keyboard.
class SimulatedKeyboardBacklight final : public KeyboardBacklight {
public:
    [[nodiscard]] bool isAvailable() const override { return !readings.empty(); }
    [[nodiscard]] std::vector<KeyboardId> keyboards() const override { return listed; }

    [[nodiscard]] Reading read(KeyboardId keyboard) const override {
        return readings.contains(keyboard) ? readings.at(keyboard) : Reading{};
    }

    bool write(KeyboardId keyboard, float level) override {
        ++writeCount;
        if (refusesWrites || !readings.contains(keyboard)) {
            return false;
        }
        readings[keyboard].value = level;
        return true;
    }

    std::map<KeyboardId, Reading> readings;
    std::vector<KeyboardId> listed;
    bool refusesWrites = false;
    int writeCount = 0;
};

} // namespace parvex::platform
