#pragma once

#include "libs/foundation/Coding.h"
#include "platform/api/InputEvents.h"

namespace parvex::input {

/// The key's name in the application's language.
[[nodiscard]] std::string keyDisplayName(platform::KeyCode keyCode);

/// Bits that are none of the four are carried along and mean nothing.
struct KeyButtonRemappingModifierSet {
    static constexpr std::uint8_t shift = 1;
    static constexpr std::uint8_t control = 2;
    static constexpr std::uint8_t option = 4;
    static constexpr std::uint8_t command = 8;
    static constexpr std::uint8_t hyper = shift | control | option | command;

    std::uint8_t rawValue = 0;

    [[nodiscard]] static KeyButtonRemappingModifierSet fromFlags(platform::ModifierFlags flags);
    [[nodiscard]] platform::ModifierFlags flags() const;
    [[nodiscard]] bool isEmpty() const { return rawValue == 0; }
    [[nodiscard]] bool contains(std::uint8_t member) const { return (rawValue & member) == member; }
    [[nodiscard]] std::string displayText() const;

    [[nodiscard]] Value encoded() const { return int{rawValue}; }
    [[nodiscard]] static KeyButtonRemappingModifierSet decoded(const Value& value, const coding::Options& options);

    bool operator==(const KeyButtonRemappingModifierSet&) const = default;
};

struct ModifierKey {
    platform::KeyCode keyCode = 0;
    platform::ModifierFlags flag = 0;
};

/// The keys that stand for the set, in the order in which they are pressed.
[[nodiscard]] std::vector<ModifierKey> modifierKeys(KeyButtonRemappingModifierSet modifiers);

struct KeyButtonRemappingChord {
    /// The highest code that can be sent.
    static constexpr platform::KeyCode maximumKeyCode = 255;

    platform::KeyCode keyCode = platform::keys::escape;
    KeyButtonRemappingModifierSet modifiers;

    [[nodiscard]] std::string displayText() const;

    static void members(auto& member) {
        member("keyCode", &KeyButtonRemappingChord::keyCode);
        member("modifiers", &KeyButtonRemappingChord::modifiers);
    }

    bool operator==(const KeyButtonRemappingChord&) const = default;
};

struct KeyButtonRemappingTrigger {
    enum class Kind { key, mouseButton };

    friend constexpr auto rawValues(Kind) {
        return std::to_array<RawValue<Kind>>({{Kind::key, "key"}, {Kind::mouseButton, "mouseButton"}});
    }

    static constexpr platform::MouseButtonNumber middleButton = 2;

    Kind kind = Kind::key;
    std::optional<platform::KeyCode> keyCode;
    std::optional<platform::MouseButtonNumber> mouseButtonNumber;

    [[nodiscard]] static KeyButtonRemappingTrigger key(platform::KeyCode keyCode) { return {Kind::key, keyCode, {}}; }

    [[nodiscard]] static KeyButtonRemappingTrigger mouseButton(platform::MouseButtonNumber number) {
        return {Kind::mouseButton, {}, number};
    }

    [[nodiscard]] std::string displayText() const;

    static void members(auto& member) {
        member("kind", &KeyButtonRemappingTrigger::kind);
        member("keyCode", &KeyButtonRemappingTrigger::keyCode);
        member("mouseButtonNumber", &KeyButtonRemappingTrigger::mouseButtonNumber);
    }

    bool operator==(const KeyButtonRemappingTrigger&) const = default;
};

} // namespace parvex::input
