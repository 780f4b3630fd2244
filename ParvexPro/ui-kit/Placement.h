#pragma once

#include <QWidget>

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// The part of the screen under that point, or else of the primary one, that panels leave free. It comes from the
/// desktop's screens rather than from the toolkit, which on X11 leaves out what panels reserve only while there is a
/// single screen. Main thread only, as are the others that take the screens.
[[nodiscard]] QRect availableArea(const platform::Screens& screens, QPoint point);
/// The same for the screen that the pointer is on, where the user is looking.
[[nodiscard]] QRect availableArea(const platform::Screens& screens);

/// The frame moved just enough to lie inside the area. When it is too large its top left corner does.
[[nodiscard]] QRect keptInside(QRect frame, const QRect& area);

/// Once the window manager has put its frame around the window. While it makes the frame, the toolkit may report one
/// of a pixel in the corner of the screen, or one whose corner is the window's own, which are none.
[[nodiscard]] bool isFramed(const QWidget& window);

/// Once the window manager has framed the window as it comes up, moves the frame as little as it takes to lie inside
/// the area of its screen, less the margins, where it does not already.
void keepInsideOnceFramed(const platform::Screens& screens, QWidget& window, QMargins margins = {});

/// Whether the window, where it stood last, is on the screen that the pointer is on. One that comes up from the menu
/// where it is not is placed anew, since the user looks at the screen of the menu.
[[nodiscard]] bool isOnPointerScreen(const QWidget& window);

/// Centres a window on a point, as far as that screen allows; one not yet framed gets room for its title bar.
void centerOn(const platform::Screens& screens, QWidget& window, QPoint point);
void centerOnScreen(const platform::Screens& screens, QWidget& window);

/// Shows the window, also from being minimized, in front of others and with the keyboard focus.
void bringForward(QWidget& window);

} // namespace parvex::ui
