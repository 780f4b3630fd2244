#pragma once

#include "libs/foundation/Lifetime.h"
#include "platform/api/Outline.h"

#include <optional>

namespace parvex::platform {

/// A transparent panel above the normal windows of every desktop. Clicks pass through it and it never takes the
/// focus. Its frame is in screen space. Main thread only.
class Overlay : public Interface {
public:
    /// Places it and draws it anew, clipped to the frame.
    virtual void draw(const Rect& frame, const std::optional<Outline>& outline) = 0;
    /// Moves it without drawing.
    virtual void setFrameOrigin(Point origin) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
};

class Overlays : public Interface {
public:
    /// Hidden at first.
    [[nodiscard]] virtual std::unique_ptr<Overlay> makeOverlay() = 0;
};

} // namespace parvex::platform
