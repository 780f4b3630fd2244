#pragma once

#include "platform/api/Displays.h"

namespace parvex::platform {

/// The backlight of a display, from 0 (dark) to 1, by two paths of which a system may lack any part: the main one,
/// which reports how it fared, and a fallback, which does not. Main thread only.
class DisplayBacklight : public Interface {
public:
    /// Which of the operations may be called.
    struct Support {
        bool mainPath = false;
        bool canChange = false;
        bool read = false;
        bool write = false;
        bool announceChange = false;
        bool fallbackPath = false;
        bool fallbackRead = false;
        bool fallbackWrite = false;
    };

    [[nodiscard]] virtual Support support() const = 0;

    [[nodiscard]] virtual bool canChange(DisplayId display) const = 0;
    [[nodiscard]] virtual std::optional<float> read(DisplayId display) const = 0;
    virtual DisplayStatus write(DisplayId display, float level) = 0;
    /// Lets the system's own brightness controls follow.
    virtual void announceChange(DisplayId display, double level) = 0;

    [[nodiscard]] virtual std::optional<double> fallbackRead(DisplayId display) const = 0;
    virtual void fallbackWrite(DisplayId display, double level) = 0;
};

} // namespace parvex::platform
