#pragma once

#include "platform/api/Keys.h"

/// Between the product's key codes and Linux's numbers for the same physical keys, whatever the layout.
/// Command is the Super key and Option is Alt.
namespace parvex::platform {

[[nodiscard]] std::optional<KeyCode> keyCodeFromEvdev(std::uint32_t evdevCode);
[[nodiscard]] std::optional<std::uint32_t> evdevFromKeyCode(KeyCode keyCode);

/// An X key code is also what Qt reports as the native scan code, under Wayland too.
[[nodiscard]] std::optional<KeyCode> keyCodeFromX11(std::uint32_t x11Code);
[[nodiscard]] std::optional<std::uint32_t> x11FromKeyCode(KeyCode keyCode);

} // namespace parvex::platform
