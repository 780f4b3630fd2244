#pragma once

#include "ParvexPro/windows/AppFocusTargetController.h"
#include "ParvexPro/windows/KeyboardShortcutAction.h"

#include <set>

namespace parvex::windows {

inline constexpr std::string_view shortcutsDidChange = "CindralKeyboardShortcutsDidChange";
inline constexpr std::string_view shortcutStatusDidChange = "CindralKeyboardShortcutStatusDidChange";

/// The one owner of the shortcut of every action. What is stored but unusable gives way to the default.
class KeyboardShortcutController {
public:
    using Bindings = std::map<KeyboardShortcutAction, KeyboardShortcutBinding>;
    using Actions = std::set<KeyboardShortcutAction>;

    KeyboardShortcutController(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                               platform::Workspace& workspace, platform::Applications& applications);

    [[nodiscard]] const Bindings& bindings() const { return bindings_; }
    [[nodiscard]] const KeyboardShortcutBinding& binding(KeyboardShortcutAction action) const;
    /// Neither validates it nor looks for conflicts.
    void setBinding(const KeyboardShortcutBinding& binding, KeyboardShortcutAction action);
    void resetBindingsToDefaults();

    /// Those whose hot key could not be registered.
    [[nodiscard]] const Actions& unavailableActions() const { return unavailableActions_; }
    void setUnavailableActions(Actions actions);

    /// Another action that already has the shortcut. An empty focus slot holds on to none.
    [[nodiscard]] std::optional<KeyboardShortcutAction> conflictingAction(const KeyboardShortcutBinding& shortcut,
                                                                          KeyboardShortcutAction action) const;

    [[nodiscard]] AppFocusTargetController& appFocusTargetController() { return appFocusTargetController_; }

private:
    [[nodiscard]] std::optional<KeyboardShortcutBinding> loadStoredBinding(KeyboardShortcutAction action) const;
    void saveStoredBinding(KeyboardShortcutAction action);

    platform::Defaults& defaults_;
    platform::NotificationCenter& notifications_;
    AppFocusTargetController appFocusTargetController_;
    Bindings bindings_;
    Actions unavailableActions_;
};

} // namespace parvex::windows
