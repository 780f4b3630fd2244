#pragma once

#include "platform/api/Displays.h"

namespace parvex::platform {

/// Three curves of the same length, with entries from 0 to 1.
struct GammaTable {
    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;

    [[nodiscard]] std::size_t sampleCount() const { return red.size(); }

    bool operator==(const GammaTable&) const = default;
};

/// The transfer tables through which displays show their picture. Main thread only.
class DisplayGamma : public Interface {
public:
    struct Reading {
        DisplayStatus status = displayStatus::failure;
        GammaTable table;
    };

    /// How many entries the display's own table has.
    [[nodiscard]] virtual std::size_t capacity(DisplayId display) const = 0;
    /// The whole curve, in at most that many samples.
    [[nodiscard]] virtual Reading read(DisplayId display, std::size_t sampleLimit) const = 0;
    /// A table of another length than the display's is interpolated.
    virtual DisplayStatus write(DisplayId display, const GammaTable& table) = 0;
    /// Gives every display the table that the system would choose for it.
    virtual void resetAll() = 0;
};

} // namespace parvex::platform
