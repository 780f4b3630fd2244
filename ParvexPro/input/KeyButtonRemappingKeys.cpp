#include "ParvexPro/input/KeyButtonRemappingKeys.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::input {

namespace {

using ModifierSet = KeyButtonRemappingModifierSet;

struct KeyName {
    platform::KeyCode keyCode;
    std::string_view name;
};

// clang-format off
/// The keys of the keypad have the names of those that they mirror.
constexpr auto keyNamesByCode = std::to_array<KeyName>({
    {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"}, {11, "B"},
    {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"},
    {22, "6"}, {23, "5"}, {24, "="}, {25, "9"}, {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"},
    {32, "U"}, {33, "["}, {34, "I"}, {35, "P"}, {36, "Return"}, {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"}, {41, ";"},
    {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"}, {47, "."}, {48, "Tab"}, {49, "Space"}, {50, "`"},
    {51, "Delete"}, {53, "Escape"}, {55, "Command"}, {56, "Shift"}, {57, "Caps Lock"}, {58, "Option"},
    {59, "Control"}, {60, "Right Shift"}, {61, "Right Option"}, {62, "Right Control"}, {63, "Fn"}, {64, "F17"},
    {65, "."}, {67, "*"}, {69, "+"}, {71, "Clear"}, {75, "/"}, {76, "Enter"}, {78, "-"}, {79, "F18"}, {80, "F19"},
    {81, "="}, {82, "0"}, {83, "1"}, {84, "2"}, {85, "3"}, {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {90, "F20"},
    {91, "8"}, {92, "9"}, {96, "F5"}, {97, "F6"}, {98, "F7"}, {99, "F3"}, {100, "F8"}, {101, "F9"}, {103, "F11"},
    {105, "F13"}, {106, "F16"}, {107, "F14"}, {109, "F10"}, {111, "F12"}, {113, "F15"}, {114, "Help"}, {115, "Home"},
    {116, "Page Up"}, {117, "Forward Delete"}, {118, "F4"}, {119, "End"}, {120, "F2"}, {121, "Page Down"},
    {122, "F1"}, {123, "Left Arrow"}, {124, "Right Arrow"}, {125, "Down Arrow"}, {126, "Up Arrow"},
});

/// Letters, digits, punctuation and function keys read the same in every language.
constexpr auto localizedKeyNames = std::to_array<std::string_view>({
    "Return", "Tab", "Space", "Delete", "Escape", "Command", "Shift", "Caps Lock", "Option", "Control", "Right Shift",
    "Right Option", "Right Control", "Fn", "Clear", "Enter", "Help", "Home", "End", "Page Up", "Forward Delete",
    "Page Down", "Left Arrow", "Right Arrow", "Down Arrow", "Up Arrow",
});
// clang-format on

struct Modifier {
    std::uint8_t member;
    ModifierKey key;
};

constexpr auto modifiersInPressOrder = std::to_array<Modifier>({
    {ModifierSet::control, {59, platform::modifiers::control}},
    {ModifierSet::option, {58, platform::modifiers::option}},
    {ModifierSet::shift, {56, platform::modifiers::shift}},
    {ModifierSet::command, {55, platform::modifiers::command}},
});

constexpr auto modifierNames = std::to_array<std::pair<std::uint8_t, std::string_view>>({
    {ModifierSet::command, "Command"},
    {ModifierSet::control, "Control"},
    {ModifierSet::option, "Option"},
    {ModifierSet::shift, "Shift"},
});

std::string mouseButtonName(platform::MouseButtonNumber number) {
    switch (number) {
    case KeyButtonRemappingTrigger::middleButton: return localizedString("Middle Button");
    case 3: return localizedString("Mouse Button 4");
    case 4: return localizedString("Mouse Button 5");
    default: return localizedFormat("Mouse Button %@", std::to_string(saturatedSum(number, 1)));
    }
}

} // namespace

std::string keyDisplayName(platform::KeyCode keyCode) {
    const auto* found = std::ranges::find(keyNamesByCode, keyCode, &KeyName::keyCode);
    if (found == keyNamesByCode.end()) {
        return localizedFormat("Key Code %@", std::to_string(keyCode));
    }
    const bool isTranslated = std::ranges::find(localizedKeyNames, found->name) != localizedKeyNames.end();
    return isTranslated ? localizedKeyName(found->name) : std::string(found->name);
}

ModifierSet KeyButtonRemappingModifierSet::fromFlags(platform::ModifierFlags flags) {
    ModifierSet modifiers;
    for (const auto& [member, key] : modifiersInPressOrder) {
        if ((flags & key.flag) != 0) {
            modifiers.rawValue |= member;
        }
    }
    return modifiers;
}

platform::ModifierFlags KeyButtonRemappingModifierSet::flags() const {
    platform::ModifierFlags flags = 0;
    for (const auto& [member, key] : modifiersInPressOrder) {
        if (contains(member)) {
            flags |= key.flag;
        }
    }
    return flags;
}

std::string KeyButtonRemappingModifierSet::displayText() const {
    if (rawValue == hyper) {
        return localizedString("Hyper");
    }
    std::vector<std::string> names;
    for (const auto& [member, name] : modifierNames) {
        if (contains(member)) {
            names.push_back(localizedString(name));
        }
    }
    return text::joined(names, "-");
}

ModifierSet KeyButtonRemappingModifierSet::decoded(const Value& value, const coding::Options& options) {
    return {coding::decode<std::uint8_t>(value, options)};
}

std::vector<ModifierKey> modifierKeys(ModifierSet modifiers) {
    std::vector<ModifierKey> keys;
    for (const auto& [member, key] : modifiersInPressOrder) {
        if (modifiers.contains(member)) {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string KeyButtonRemappingChord::displayText() const {
    const std::string prefix = modifiers.displayText();
    return prefix.empty() ? keyDisplayName(keyCode) : prefix + "-" + keyDisplayName(keyCode);
}

std::string KeyButtonRemappingTrigger::displayText() const {
    if (kind == Kind::key) {
        return keyCode ? keyDisplayName(*keyCode) : localizedString("Press a key");
    }
    return mouseButtonNumber ? mouseButtonName(*mouseButtonNumber) : localizedString("Click a mouse button");
}

} // namespace parvex::input
