#include "ParvexPro/windows/KeyboardShortcutBinding.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

#include <algorithm>

namespace parvex::windows {
namespace {

namespace keys = platform::keys;
namespace modifiers = platform::modifiers;

constexpr std::size_t maximumKeyEquivalentBytes = 16;

struct Modifier {
    platform::ModifierFlags flag;
    std::string_view symbol; ///< a key of the string table, for keyboards that carry other marks or names
    std::string_view name;
};

constexpr auto modifierTable = std::to_array<Modifier>({
    {modifiers::control, "⌃", "Control"},
    {modifiers::option, "⌥", "Option"},
    {modifiers::shift, "⇧", "Shift"},
    {modifiers::command, "⌘", "Command"},
});

struct NamedKey {
    std::uint32_t keyCode;
    std::string_view symbol; ///< a key of the string table, as for the modifiers
    std::string_view name;
    std::string_view keyEquivalent; ///< where it is not taken from the event
};

constexpr auto namedKeys = std::to_array<NamedKey>({
    {keys::returnKey, "↩", "Return", "\r"},
    {keys::keypadEnter, "↩", "Keypad Enter", "\r"},
    {keys::tab, "⇥", "Tab", "\t"},
    {keys::space, "Space", "Space", " "},
    {keys::backspace, "⌫", "Delete"},
    {115, "↖", "Home"},
    {116, "⇞", "Page Up"},
    {117, "⌦", "Forward Delete"},
    {119, "↘", "End"},
    {121, "⇟", "Page Down"},
    {123, "←", "Left Arrow"},
    {124, "→", "Right Arrow"},
    {125, "↓", "Down Arrow"},
    {126, "↑", "Up Arrow"},
    {keys::escape, "⎋", "Escape"},
});

/// F1 to F12.
constexpr auto functionKeyCodes =
    std::to_array<std::uint32_t>({122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111});

/// A key that prints nothing types a private character, which no font shows. F1 to F35 are among those.
constexpr char32_t firstPrivateKeyCharacter = 0xF700;
constexpr char32_t firstFunctionKeyCharacter = 0xF704;
constexpr char32_t lastFunctionKeyCharacter = 0xF726;
constexpr char32_t lastPrivateKeyCharacter = 0xF8FF;

std::string functionKeyName(std::size_t index) {
    return "F" + std::to_string(index + 1);
}

const NamedKey* keyWithCode(std::uint32_t keyCode) {
    const auto* found = std::ranges::find(namedKeys, keyCode, &NamedKey::keyCode);
    return found != namedKeys.end() ? found : nullptr;
}

const NamedKey* keyThatTypes(std::string_view keyEquivalent) {
    const auto* found = std::ranges::find(namedKeys, keyEquivalent, &NamedKey::keyEquivalent);
    return found != namedKeys.end() && !keyEquivalent.empty() ? found : nullptr;
}

/// The text of a key that has no row of its own, in that column's form where it types what a named key does.
std::string unnamedKeyText(const KeyboardShortcutBinding& binding, std::string (*textOf)(const NamedKey&)) {
    if (const NamedKey* key = keyThatTypes(binding.keyEquivalent)) {
        return textOf(*key);
    }
    if (text::characterCount(binding.keyEquivalent) == 1) {
        const char32_t typed = text::scalars(binding.keyEquivalent).front();
        if (typed >= firstFunctionKeyCharacter && typed <= lastFunctionKeyCharacter) {
            return functionKeyName(typed - firstFunctionKeyCharacter);
        }
        if (typed < firstPrivateKeyCharacter || typed > lastPrivateKeyCharacter) {
            return text::uppercased(binding.keyEquivalent);
        }
    }
    return localizedFormat("Key %@", std::to_string(binding.keyCode));
}

std::string symbolOf(const NamedKey& key) {
    return localizedString(key.symbol);
}

std::string nameOf(const NamedKey& key) {
    return localizedKeyName(key.name);
}

/// Return and keypad Enter are one key wherever two shortcuts are compared.
constexpr std::array<std::uint32_t, 2> returnKeyCodes{keys::returnKey, keys::keypadEnter};

bool isReturnKey(std::uint32_t keyCode) {
    return std::ranges::count(returnKeyCodes, keyCode) > 0;
}

std::string keyEquivalentForEvent(const platform::KeyPress& event) {
    const NamedKey* key = keyWithCode(event.keyCode);
    return key != nullptr && !key->keyEquivalent.empty()
               ? std::string(key->keyEquivalent)
               : text::lowercased(text::prefixCharacters(event.charactersIgnoringModifiers, 1));
}

} // namespace

KeyboardShortcutBinding KeyboardShortcutBinding::forEvent(const platform::KeyPress& event) {
    return {event.keyCode, event.modifiers & modifiers::shortcutMask, keyEquivalentForEvent(event)};
}

bool KeyboardShortcutBinding::isAssigned() const {
    return !keyEquivalent.empty() && platform::modifierCount(modifierRawValue) > 0;
}

bool KeyboardShortcutBinding::isSameShortcut(const KeyboardShortcutBinding& other) const {
    return modifierRawValue == other.modifierRawValue &&
           (keyCode == other.keyCode || (isReturnKey(keyCode) && isReturnKey(other.keyCode)));
}

std::string KeyboardShortcutBinding::displayString() const {
    return isAssigned() ? text::joined(modifierSymbols(modifierRawValue), "") + keyText() : "";
}

std::string KeyboardShortcutBinding::spokenText() const {
    std::string words;
    for (const Modifier& modifier : modifierTable) {
        if ((modifierRawValue & modifier.flag) != 0) {
            words += localizedString(modifier.name) + "+";
        }
    }
    return words + keyName();
}

std::string KeyboardShortcutBinding::keyText() const {
    const NamedKey* key = keyWithCode(keyCode);
    return key != nullptr ? symbolOf(*key) : unnamedKeyText(*this, symbolOf);
}

std::string KeyboardShortcutBinding::keyName() const {
    if (const auto* found = std::ranges::find(functionKeyCodes, keyCode); found != functionKeyCodes.end()) {
        return functionKeyName(found - functionKeyCodes.begin());
    }
    const NamedKey* key = keyWithCode(keyCode);
    return key != nullptr ? nameOf(*key) : unnamedKeyText(*this, nameOf);
}

std::vector<std::string> modifierSymbols(platform::ModifierFlags flags) {
    std::vector<std::string> symbols;
    for (const Modifier& modifier : modifierTable) {
        if ((flags & modifier.flag) != 0) {
            symbols.push_back(localizedString(modifier.symbol));
        }
    }
    return symbols;
}

bool isValidStoredBinding(const KeyboardShortcutBinding& binding) {
    const std::string& typed = binding.keyEquivalent;
    const bool isDeleteOrEscape = typed == "\x7F" || typed == "\x1B";
    return std::in_range<platform::KeyCode>(binding.keyCode) &&
           (binding.modifierRawValue & ~modifiers::shortcutMask) == 0 &&
           platform::modifierCount(binding.modifierRawValue) >= minimumModifierCount &&
           (isDeleteOrEscape || !containsDisallowedControlCharacter(typed)) &&
           typed.size() <= maximumKeyEquivalentBytes;
}

} // namespace parvex::windows
