#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/window-arrangement/WindowArrangement.h"

#include <optional>

namespace parvex::windows {

/// The geometry of arranging, in a space whose y grows downwards. `visibleFrame` is the usable area of a screen.
struct WindowArrangementCalculator {
    /// In whole points. Nothing for an empty area, and for `restore` without a stored frame.
    [[nodiscard]] static std::optional<Rect> targetFrame(WindowArrangement arrangement, const Rect& visibleFrame,
                                                         const std::optional<Rect>& storedFrame = {});

    /// The frame pulled into the area, and shrunk only when it is too large for it.
    [[nodiscard]] static Rect clampFrame(const Rect& frame, const Rect& visibleFrame);

    /// Keeps the relative size, and the relative position of the centre. Nothing when either area is empty.
    [[nodiscard]] static std::optional<Rect> frameOnTargetScreen(const Rect& frame, const Rect& source,
                                                                 const Rect& target);

    [[nodiscard]] static bool framesMatch(const Rect& first, const Rect& second, double tolerance);
    /// Whether a window counts as being in that place; many applications round the size that they are given.
    [[nodiscard]] static bool frameMatchesArrangement(WindowArrangement arrangement, const Rect& frame,
                                                      const Rect& visibleFrame);
};

} // namespace parvex::windows
