#pragma once

#include "ParvexPro/windows/KeyboardShortcutController.h"
#include "ParvexPro/windows/ShortcutConflicts.h"
#include "platform/api/Dialogs.h"

namespace parvex::windows {

/// The questions that stand between the Global Shortcuts window and a stored change.
class ShortcutEditor {
public:
    ShortcutEditor(KeyboardShortcutController& shortcuts, ShortcutConflicts conflicts, platform::Dialogs& dialogs,
                   Path applicationsFolder)
        : shortcuts_(shortcuts),
          conflicts_(std::move(conflicts)),
          dialogs_(dialogs),
          applicationsFolder_(std::move(applicationsFolder)) {}

    /// Refuses the shortcut of another action, and asks before taking one that may be in use elsewhere.
    void assign(const KeyboardShortcutBinding& shortcut, KeyboardShortcutAction action);
    void chooseFocusApp(int slot);

private:
    [[nodiscard]] bool wantsItAnyway(const std::string& conflictDescription);

    KeyboardShortcutController& shortcuts_;
    ShortcutConflicts conflicts_;
    platform::Dialogs& dialogs_;
    Path applicationsFolder_;
};

} // namespace parvex::windows
