#pragma once

#include "platform/linux/xinput/XInput.h"

/// What the server keeps for each keyboard apart, and which must agree when one of them types for another.
namespace parvex::platform::xkb {

/// The desktop's keyboard as a whole, which takes after the one that typed last.
inline constexpr DeviceID masterKeyboard = 0x100;

/// False when the server lacks the extension. Before anything else here.
[[nodiscard]] bool open(X11Connection& connection);

/// Names the layout, such as "pc+de+inet(evdev)".
[[nodiscard]] xcb_atom_t layoutOf(X11Connection& connection, DeviceID keyboard);
void loadLayout(X11Connection& connection, DeviceID keyboard, xcb_atom_t layout);

/// Gives a keyboard the desktop's Caps Lock, Num Lock and layout group, with their lights.
void copyLocksTo(X11Connection& connection, DeviceID keyboard);

} // namespace parvex::platform::xkb
