#pragma once

#include "platform/api/WindowList.h"
#include "platform/linux/x11/X11Screens.h"

namespace parvex::platform {

/// The managed windows. Menus and tool tips pass the window manager by, and are not listed.
class X11WindowList final : public WindowList {
public:
    X11WindowList(WindowManager& manager, const X11Screens& screens) : manager_(manager), screens_(screens) {}

    [[nodiscard]] std::optional<WindowDescription> description(WindowNumber window) const override;
    [[nodiscard]] std::optional<Descriptions> windowsAbove(WindowNumber window) const override;
    [[nodiscard]] std::optional<Descriptions> onScreenWindows() const override;

private:
    /// Of those that are on screen.
    [[nodiscard]] Descriptions describe(const std::vector<xcb_window_t>& windows) const;

    WindowManager& manager_;
    const X11Screens& screens_;
};

} // namespace parvex::platform
