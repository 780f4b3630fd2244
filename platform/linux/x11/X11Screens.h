#pragma once

#include "platform/api/Screens.h"
#include "platform/linux/x11/Outputs.h"
#include "platform/linux/x11/WindowManager.h"

namespace parvex::platform {

/// The lit outputs, less what the panels reserve. A point is a pixel. It asks the server only after a change.
class X11Screens final : public Screens {
public:
    X11Screens(Outputs& outputs, WindowManager& manager);

    [[nodiscard]] std::vector<Screen> all() const override;

    /// The root window begins at the corner of all screens, and window space at that of the primary one.
    [[nodiscard]] Rect toWindowSpace(const Rect& onRoot) const;
    [[nodiscard]] Point fromWindowSpace(Point point) const;
    [[nodiscard]] Rect fromScreenSpace(const Rect& rect) const;

private:
    /// On the root window.
    struct Area {
        std::string name;
        Rect frame;
        Rect workArea;
    };

    /// The primary one first.
    [[nodiscard]] const std::vector<Area>& areas() const;
    [[nodiscard]] std::vector<Area> readAreas() const;
    [[nodiscard]] Rect primaryFrame() const;
    [[nodiscard]] Point focusCenter() const;

    Outputs& outputs_;
    WindowManager& manager_;
    mutable std::optional<std::vector<Area>> areas_;
    mutable std::optional<Point> focusCenter_;
    mutable Subscription focusMoves_;
    std::array<Subscription, 4> observers_;
};

} // namespace parvex::platform
