#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Time.h"

namespace parvex::windows {

/// Guesses where a dragged window will be when its border reaches the screen, which would otherwise trail behind.
class MotionLead {
public:
    /// Takes the next sample and returns it moved ahead. A pause or a resize starts the estimate anew.
    [[nodiscard]] Rect lead(const Rect& frame, Instant now);

private:
    struct Sample {
        Rect frame;
        Instant time;
    };

    std::optional<Sample> leadSample_;
    Point leadVelocity_; ///< smoothed, in points a second
};

} // namespace parvex::windows
