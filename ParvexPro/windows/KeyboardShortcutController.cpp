#include "ParvexPro/windows/KeyboardShortcutController.h"

#include "ParvexPro/windows/BoundedDefaults.h"

namespace parvex::windows {
namespace {

using Action = KeyboardShortcutAction;

constexpr std::size_t maximumStoredBytes = 1024;

std::string defaultsKey(Action action) {
    return "keyboardShortcut." + std::string(rawValue(action));
}

bool isLegacyDefault(const KeyboardShortcutBinding& stored, Action action) {
    constexpr auto controlOption = platform::modifiers::control | platform::modifiers::option;
    constexpr auto controlOptionCommand = controlOption | platform::modifiers::command;
    const KeyboardShortcutController::Bindings legacyDefaultBindings{
        {Action::dimDisplays, {2, controlOptionCommand, "d"}}, {Action::sleep, {36, controlOptionCommand, "\r"}},
        {Action::windowTopRight, {34, controlOption, "i"}},    {Action::windowBottomRight, {40, controlOption, "k"}},
        {Action::windowMaximize, {3, controlOption, "f"}},     {Action::windowRestore, {15, controlOption, "r"}},
    };
    return legacyDefaultBindings.contains(action) && legacyDefaultBindings.at(action).isSameShortcut(stored);
}

} // namespace

KeyboardShortcutController::KeyboardShortcutController(platform::Defaults& defaults,
                                                       platform::NotificationCenter& notifications,
                                                       platform::Workspace& workspace,
                                                       platform::Applications& applications)
    : defaults_(defaults),
      notifications_(notifications),
      appFocusTargetController_(defaults, notifications, workspace, applications) {
    for (const Action action : allCases<Action>()) {
        bindings_[action] = defaultBinding(action);
        if (const auto stored = loadStoredBinding(action); stored && isLegacyDefault(*stored, action)) {
            saveStoredBinding(action);
        } else if (stored) {
            bindings_[action] = *stored;
        }
    }
}

const KeyboardShortcutBinding& KeyboardShortcutController::binding(Action action) const {
    return bindings_.at(action);
}

void KeyboardShortcutController::setBinding(const KeyboardShortcutBinding& binding, Action action) {
    bindings_[action] = binding;
    unavailableActions_.erase(action);
    saveStoredBinding(action);
    notifications_.post(shortcutsDidChange);
}

void KeyboardShortcutController::resetBindingsToDefaults() {
    for (auto& [action, binding] : bindings_) {
        binding = defaultBinding(action);
        saveStoredBinding(action);
    }
    unavailableActions_.clear();
    notifications_.post(shortcutsDidChange);
}

void KeyboardShortcutController::setUnavailableActions(Actions actions) {
    if (actions != unavailableActions_) {
        unavailableActions_ = std::move(actions);
        notifications_.post(shortcutStatusDidChange);
    }
}

std::optional<Action> KeyboardShortcutController::conflictingAction(const KeyboardShortcutBinding& shortcut,
                                                                    Action action) const {
    for (const auto& [other, binding] : bindings_) {
        const auto slot = focusAppSlot(other);
        const bool isEmptySlot = slot && !appFocusTargetController_.target(*slot);
        if (other != action && !isEmptySlot && binding.isSameShortcut(shortcut)) {
            return other;
        }
    }
    return std::nullopt;
}

std::optional<KeyboardShortcutBinding> KeyboardShortcutController::loadStoredBinding(Action action) const {
    const auto stored = loadBounded<KeyboardShortcutBinding>(defaults_, defaultsKey(action), maximumStoredBytes);
    return stored && isValidStoredBinding(*stored) ? stored : std::nullopt;
}

void KeyboardShortcutController::saveStoredBinding(Action action) {
    saveBounded(defaults_, defaultsKey(action), binding(action), maximumStoredBytes);
}

} // namespace parvex::windows
