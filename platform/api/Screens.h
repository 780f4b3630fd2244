#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Lifetime.h"

#include <string>
#include <vector>

namespace parvex::platform {

/// Its frames are in screen space: from the bottom-left corner of the primary screen, with y growing upwards.
struct Screen {
    std::string name;
    Rect frame;
    Rect visibleFrame;   ///< what the desktop's panels leave free
    bool isMain = false; ///< it shows the window that has the keyboard focus
};

/// Turns a rectangle of screen space into window space, which starts at the top-left corner of the primary screen and
/// grows downwards, or back.
[[nodiscard]] constexpr Rect flipped(const Rect& rect, double primaryScreenHeight) {
    return {rect.x, primaryScreenHeight - rect.maxY(), rect.width, rect.height};
}

/// The areas that windows can be on; displays that mirror each other are one. Main thread only.
class Screens : public Interface {
public:
    /// The primary one first. Asked at every step of a drag, so it must be cheap.
    [[nodiscard]] virtual std::vector<Screen> all() const = 0;
};

} // namespace parvex::platform
