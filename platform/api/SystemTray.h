#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parvex::platform {

/// Premultiplied ARGB, one value a pixel with alpha in the top byte, row after row from the top left.
struct TrayPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> values;
};

/// An icon that the tray holds. It leaves the tray when it is dropped.
class TrayIcon : public Interface {
public:
    /// Where the tray shows it, in the pixels of the screen; empty until the tray has placed it.
    [[nodiscard]] virtual Rect frame() = 0;
    /// Asks the drawing again, at the size the tray gives.
    virtual void redraw() = 0;
};

/// A tray of the kind that takes in a window of the application, which the application draws itself and whose
/// clicks it hears itself, whichever button. An icon belongs to the tray that took it in: once that tray has gone,
/// or another has come in its place, the icon shows nowhere and a new one is needed. Main thread only.
class SystemTray : public Interface {
public:
    struct IconHandlers {
        /// How the desktop may list it.
        std::string name;
        /// At exactly that size, which is the tray's choice.
        std::function<TrayPixels(int width, int height)> draw;
        /// Once a button that went down on the icon is let go there; turning a wheel over it is no click.
        std::function<void()> clicked;
        /// True as the pointer comes over the icon, false as it leaves, or as a press takes it.
        std::function<void(bool isPointerOver)> hovered;
    };

    [[nodiscard]] virtual bool isPresent() const = 0;
    /// The handler runs whenever a tray comes or goes, or another takes the place of the one there.
    virtual Subscription observe(std::function<void()> handler) = 0;
    /// Null while there is no tray.
    [[nodiscard]] virtual std::unique_ptr<TrayIcon> addIcon(IconHandlers handlers) = 0;
};

} // namespace parvex::platform
