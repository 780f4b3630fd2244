#pragma once

#include "platform/api/Overlays.h"
#include "platform/linux/x11/X11Screens.h"

namespace parvex::platform {

/// Windows that the window manager does not see, shaped to what is drawn. Without a compositor nothing can be
/// translucent, so the line is drawn solid and its glow is left out. An overlay must go before this does.
class X11Overlays final : public Overlays {
public:
    X11Overlays(X11Connection& connection, const X11Screens& screens) : connection_(connection), screens_(screens) {}

    [[nodiscard]] std::unique_ptr<Overlay> makeOverlay() override;

private:
    X11Connection& connection_;
    const X11Screens& screens_;
};

} // namespace parvex::platform
