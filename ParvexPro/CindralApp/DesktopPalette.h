#pragma once

#include "libs/foundation/Signal.h"

#include <QPalette>

namespace parvex::platform {
class DesktopAppearance;
} // namespace parvex::platform

namespace parvex::app {

/// Gives the application, its status menu and every window with it, the dark palette while the desktop prefers dark
/// colours, and the palette it started with otherwise. Symbols and tones follow, since they are drawn from the
/// palette. Main thread only.
class DesktopPalette {
public:
    explicit DesktopPalette(platform::DesktopAppearance& appearance);

private:
    void apply();

    platform::DesktopAppearance& appearance_;
    const QPalette starting_;
    /// The starting palette is left alone until the desktop asks for dark, so a palette set from outside stands.
    bool isDark_ = false;
    Subscription changes_;
};

} // namespace parvex::app
