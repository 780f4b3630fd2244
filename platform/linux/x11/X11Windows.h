#pragma once

#include "platform/api/Windows.h"
#include "platform/linux/x11/X11Applications.h"
#include "platform/linux/x11/X11Screens.h"

namespace parvex::platform {

/// A `Window` and its number are both the X identifier.
class X11Windows final : public Windows {
public:
    X11Windows(WindowManager& manager, const X11Screens& screens, const X11Applications& applications)
        : manager_(manager), screens_(screens), applications_(applications) {}

    [[nodiscard]] WindowLookup windowOfApplication(int processIdentifier, WindowRole role) const override;
    /// Those of the current desktop.
    [[nodiscard]] std::vector<Window> windowsOfApplication(int processIdentifier) const override;

    [[nodiscard]] std::optional<Rect> windowFrame(Window window) const override;
    [[nodiscard]] std::optional<WindowNumber> windowNumber(Window window) const override;
    [[nodiscard]] std::optional<WindowKind> windowKind(Window window) const override;
    [[nodiscard]] bool isWindowMinimized(Window window) const override;

    bool setSize(Window window, Size size) override;
    bool setPosition(Window window, Point position) override;
    void unminimize(Window window) override;
    void focus(Window window) override;
    void raise(Window window) override;

    Subscription observeApplication(int processIdentifier, EventHandler handler) override;
    Subscription observeWindow(Window window, EventHandler handler) override;

private:
    [[nodiscard]] std::optional<ManagedWindow> describe(Window window) const;
    /// Takes it out of being maximized; nothing for a window that is gone or fills the screen.
    [[nodiscard]] std::optional<ManagedWindow> makeMovable(Window window);

    WindowManager& manager_;
    const X11Screens& screens_;
    const X11Applications& applications_;
};

} // namespace parvex::platform
