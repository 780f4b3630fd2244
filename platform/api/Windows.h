#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace parvex::platform {

/// Stands for a window of any application, and may outlive it.
enum class Window : std::uint64_t {};

/// What the `WindowList` knows a window by. Never 0.
using WindowNumber = std::uint32_t;

enum class WindowKind {
    standard,
    unspecified,
    other, ///< a dialog, a palette, a panel
};

enum class WindowRole { main, focused };

struct WindowLookup {
    static constexpr int noSuchWindow = -25212;
    static constexpr int cannotComplete = -25204;

    std::optional<Window> window;
    int status = 0; ///< why there is none, for the log
};

enum class WindowEvent {
    // Of an application.
    mainWindowChanged,
    focusedWindowChanged,
    windowCreated,
    // Of a window.
    moved,
    resized,
    destroyed,
    miniaturized,
    deminiaturized,
};

/// The windows of other applications; needs `Permission::accessibility`. Main thread only. Frames include the
/// decorations and are in window space (see `flipped`). A window that is gone reads as absent and refuses changes.
class Windows : public Interface {
public:
    using EventHandler = std::function<void(WindowEvent)>;

    [[nodiscard]] virtual WindowLookup windowOfApplication(int processIdentifier, WindowRole role) const = 0;
    /// Minimized ones included.
    [[nodiscard]] virtual std::vector<Window> windowsOfApplication(int processIdentifier) const = 0;

    [[nodiscard]] virtual std::optional<Rect> windowFrame(Window window) const = 0;
    [[nodiscard]] virtual std::optional<WindowNumber> windowNumber(Window window) const = 0;
    [[nodiscard]] virtual std::optional<WindowKind> windowKind(Window window) const = 0;
    [[nodiscard]] virtual bool isWindowMinimized(Window window) const = 0;

    /// True when the request was taken; the application may still settle for another size.
    virtual bool setSize(Window window, Size size) = 0;
    virtual bool setPosition(Window window, Point position) = 0;
    virtual void unminimize(Window window) = 0;
    /// Makes it the focused one among its application's windows.
    virtual void focus(Window window) = 0;
    virtual void raise(Window window) = 0;

    /// Handlers never run inside a call of this interface. The subscription is empty when there will be no events.
    virtual Subscription observeApplication(int processIdentifier, EventHandler handler) = 0;
    virtual Subscription observeWindow(Window window, EventHandler handler) = 0;
};

} // namespace parvex::platform
