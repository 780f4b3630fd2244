#pragma once

#include "platform/api/Keys.h"

#include <vector>

namespace parvex::windows {

/// A key with its modifiers, as it is stored and shown.
struct KeyboardShortcutBinding {
    std::uint32_t keyCode = 0;
    platform::ModifierFlags modifierRawValue = 0;
    std::string keyEquivalent; ///< what the key types, in lower case

    [[nodiscard]] static KeyboardShortcutBinding forEvent(const platform::KeyPress& event);

    [[nodiscard]] bool isAssigned() const;
    /// Return and keypad Enter are one key, and the key equivalent does not count.
    [[nodiscard]] bool isSameShortcut(const KeyboardShortcutBinding& other) const;

    /// In symbols; empty when not assigned.
    [[nodiscard]] std::string displayString() const;
    /// In words: "Control+Option+Left Arrow".
    [[nodiscard]] std::string spokenText() const;
    [[nodiscard]] std::string keyText() const;
    [[nodiscard]] std::string keyName() const;

    bool operator==(const KeyboardShortcutBinding&) const = default;

    static void members(auto& member) {
        member("keyCode", &KeyboardShortcutBinding::keyCode);
        member("modifierRawValue", &KeyboardShortcutBinding::modifierRawValue);
        member("keyEquivalent", &KeyboardShortcutBinding::keyEquivalent);
    }
};

/// With fewer, a global shortcut would take keys that applications need.
inline constexpr int minimumModifierCount = 2;

[[nodiscard]] std::vector<std::string> modifierSymbols(platform::ModifierFlags flags);
[[nodiscard]] bool isValidStoredBinding(const KeyboardShortcutBinding& binding);

} // namespace parvex::windows
