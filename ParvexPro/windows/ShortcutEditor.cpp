#include "ParvexPro/windows/ShortcutEditor.h"

#include "libs/shared-core/Localization.h"

namespace parvex::windows {

using platform::Alert;

void ShortcutEditor::assign(const KeyboardShortcutBinding& shortcut, KeyboardShortcutAction action) {
    if (const auto other = shortcuts_.conflictingAction(shortcut, action)) {
        dialogs_.run({.title = localizedString("Shortcut already used"),
                      .message = localizedFormat("That shortcut is already assigned to %@.", title(*other)),
                      .placement = Alert::Placement::sheet});
        return;
    }
    const auto conflict = conflicts_.conflictDescription(shortcut, shortcuts_.binding(action));
    if (!conflict || wantsItAnyway(*conflict)) {
        shortcuts_.setBinding(shortcut, action);
    }
}

void ShortcutEditor::chooseFocusApp(int slot) {
    const auto chosen = dialogs_.chooseToOpen({
        .title = localizedString("Choose Application"),
        .message = localizedString("Choose the app this focus shortcut should activate."),
        .prompt = localizedString("Choose App"),
        .folder = applicationsFolder_,
        .choice = platform::FilePanel::Choice::applications,
    });
    if (!chosen.empty()) {
        shortcuts_.appFocusTargetController().setTarget(chosen.front(), slot);
    }
}

bool ShortcutEditor::wantsItAnyway(const std::string& conflictDescription) {
    const Alert alert{
        .title = localizedString("Shortcut may conflict"),
        .message = localizedFormat("That shortcut may already be used by %@. You can use it anyway, but it may not "
                                   "work reliably everywhere.",
                                   conflictDescription),
        .style = Alert::Style::warning,
        .buttons = {localizedString("Use Anyway"), localizedString("Cancel")},
        .placement = Alert::Placement::sheet,
    };
    return dialogs_.run(alert).isFirstButton();
}

} // namespace parvex::windows
