#pragma once

#include "libs/foundation/Lifetime.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace parvex::platform {

/// The product's number for a physical key, as stored in settings.
using KeyCode = std::uint16_t;

namespace keys {
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode tab = 48;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode backspace = 51;
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode keypadEnter = 76;
} // namespace keys

/// The product's modifier bits, as stored in settings.
using ModifierFlags = std::uint64_t;

namespace modifiers {
inline constexpr ModifierFlags capsLock = 0x10000;
inline constexpr ModifierFlags shift = 0x20000;
inline constexpr ModifierFlags control = 0x40000;
inline constexpr ModifierFlags option = 0x80000;
inline constexpr ModifierFlags command = 0x100000;
inline constexpr ModifierFlags numericPad = 0x200000;
inline constexpr ModifierFlags function = 0x800000;
/// Those that count in a shortcut.
inline constexpr ModifierFlags shortcutMask = shift | control | option | command;
} // namespace modifiers

[[nodiscard]] constexpr int modifierCount(ModifierFlags flags) {
    return std::popcount(flags & modifiers::shortcutMask);
}

/// A key going down in one of our own windows or menus.
struct KeyPress {
    KeyCode keyCode = 0;
    ModifierFlags modifiers = 0;
    std::string charactersIgnoringModifiers;
    bool isRepeat = false;
};

/// Main thread only.
class Keyboard : public Interface {
public:
    /// The product's code for the key that the window system reports under that number.
    [[nodiscard]] virtual std::optional<KeyCode> keyCodeForScanCode(std::uint32_t scanCode) const = 0;
};

} // namespace parvex::platform
