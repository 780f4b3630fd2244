#include "ParvexPro/windows/ShortcutConflicts.h"

#include "ParvexPro/windows/FourCharCode.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/PropertyList.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::windows {
namespace {

using Binding = KeyboardShortcutBinding;

constexpr std::string_view systemHotKeysFile = "Library/Preferences/com.apple.symbolichotkeys.plist";
constexpr std::uint64_t maximumFileBytes = 4 * 1024 * 1024;
constexpr std::int64_t noKey = 65535;
constexpr platform::HotKeyIdentifier probeIdentifier{fourCharCode("CRPF"), 1};

std::vector<Binding> commonSystemShortcuts() {
    using namespace platform::modifiers;
    return {
        {3, control | command, "f"},  {49, control | command, " "}, {53, option | command, "\x1B"},
        {12, control | command, "q"}, {2, option | command, "d"},   {20, shift | command, "3"},
        {21, shift | command, "4"},   {23, shift | command, "5"},   {47, shift | command, "."},
        {48, shift | command, "\t"},
    };
}

template <class Type>
const Type* member(const Value* object, std::string_view name) {
    const Value* value = object != nullptr ? object->find(name) : nullptr;
    return value != nullptr ? value->as<Type>() : nullptr;
}

std::optional<Binding> enabledShortcut(const Value& entry) {
    const auto* isEnabled = member<bool>(&entry, "enabled");
    const auto* parameters = member<Value::Array>(entry.find("value"), "parameters");
    if (isEnabled == nullptr || !*isEnabled || parameters == nullptr || parameters->size() < 3) {
        return std::nullopt;
    }
    const auto* keyCode = (*parameters)[1].as<std::int64_t>();
    const auto* flags = (*parameters)[2].as<std::int64_t>();
    if (keyCode == nullptr || *keyCode < 0 || *keyCode >= noKey || flags == nullptr ||
        platform::modifierCount(*flags) < minimumModifierCount) {
        return std::nullopt;
    }
    return Binding{static_cast<std::uint32_t>(*keyCode), *flags & platform::modifiers::shortcutMask};
}

} // namespace

std::optional<std::string> ShortcutConflicts::conflictDescription(const Binding& candidate,
                                                                  const std::optional<Binding>& current) const {
    const auto matches = [&](const Binding& other) { return other.isSameShortcut(candidate); };
    if (current && matches(*current)) {
        return std::nullopt;
    }
    if (matchesSystemSymbolicHotKey(candidate)) {
        return localizedString("macOS system shortcut");
    }
    if (std::ranges::any_of(commonSystemShortcuts(), matches)) {
        return localizedString("common macOS/app shortcut");
    }
    const auto keyCode = static_cast<platform::KeyCode>(candidate.keyCode);
    if (!hotKeys_.registerHotKey(keyCode, candidate.modifierRawValue, probeIdentifier)) {
        return localizedString("another app or macOS");
    }
    return std::nullopt;
}

bool ShortcutConflicts::matchesSystemSymbolicHotKey(const Binding& candidate) const {
    return std::ranges::any_of(systemSymbolicHotKeys(),
                               [&](const Binding& shortcut) { return shortcut.isSameShortcut(candidate); });
}

std::vector<Binding> ShortcutConflicts::systemSymbolicHotKeys() const {
    Value root;
    try {
        root = plist::parse(files_.read(home_ / systemHotKeysFile, maximumFileBytes, Links::follow));
    } catch (const Error&) {
        return {};
    }
    std::vector<Binding> shortcuts;
    if (const auto* entries = member<Value::Object>(&root, "AppleSymbolicHotKeys")) {
        for (const Value::Member& entry : *entries) {
            if (const auto shortcut = enabledShortcut(entry.value)) {
                shortcuts.push_back(*shortcut);
            }
        }
    }
    return shortcuts;
}

} // namespace parvex::windows
