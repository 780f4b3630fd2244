#pragma once

#include "platform/api/Screens.h"

#include <optional>

namespace parvex::windows {

/// The screens at one moment, and the passage between screen space and window space.
class ScreenLayout {
public:
    explicit ScreenLayout(const platform::Screens& screens) : screens_(screens.all()) {}

    [[nodiscard]] std::size_t count() const { return screens_.size(); }
    /// 0 without a screen.
    [[nodiscard]] double primaryScreenHeight() const;
    /// From either space into the other; nothing without a primary screen.
    [[nodiscard]] std::optional<Rect> flipped(const Rect& rect) const;

    /// For a rectangle of screen space; else the main screen, else the first, else null.
    [[nodiscard]] const platform::Screen* screenContainingCenter(const Rect& rect) const;
    /// The same for one of window space.
    [[nodiscard]] const platform::Screen* screenForWindowFrame(const Rect& frame) const;
    [[nodiscard]] Rect windowSpaceVisibleFrame(const platform::Screen& screen) const;
    /// The usable area, in window space, of the screen that a window is on.
    [[nodiscard]] std::optional<Rect> visibleFrameAround(const Rect& frame) const;
    /// The usable areas of every screen that a rectangle of screen space lies on, as one rectangle; nothing without
    /// a screen. A window across two screens is seen on both.
    [[nodiscard]] std::optional<Rect> visibleFrameSpanned(const Rect& rect) const;

    /// The screen that many places after one of this layout's: left to right, top to bottom, and around at the ends.
    [[nodiscard]] const platform::Screen& neighbour(const platform::Screen& screen, int offset) const;

private:
    std::vector<platform::Screen> screens_;
};

} // namespace parvex::windows
