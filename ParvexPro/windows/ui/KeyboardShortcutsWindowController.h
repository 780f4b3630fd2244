#pragma once

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/windows/GlobalShortcuts.h"
#include "ParvexPro/windows/ShortcutEditor.h"
#include "ParvexPro/windows/ui/ShortcutRecorderButton.h"

namespace parvex::windows {

/// The Global Shortcuts window: a recorder for every action, and the applications of the focus slots.
class KeyboardShortcutsWindowController {
public:
    KeyboardShortcutsWindowController(const platform::Screens& screens, const QString& windowTitle,
                                      KeyboardShortcutController& shortcutController, ShortcutEditor& editor,
                                      GlobalShortcuts& globalShortcuts, ArrangementSettings settings,
                                      const platform::Keyboard& keyboard, platform::NotificationCenter& notifications,
                                      platform::Queue& mainQueue);

    void showWindow();

private:
    struct ShortcutRow {
        KeyboardShortcutAction action{};
        ui::Label* titleLabel = nullptr;
        ShortcutRecorderButton* recorder = nullptr;
        ui::Label* statusLabel = nullptr;
        QPushButton* clearButton = nullptr; ///< of a focus slot
    };

    [[nodiscard]] QLayout* makeSections();
    [[nodiscard]] QLayout* makeRow(KeyboardShortcutAction action);
    [[nodiscard]] QLayout* makeButtonBar();
    void refreshRows();
    [[nodiscard]] QString rowTitle(KeyboardShortcutAction action) const;
    [[nodiscard]] QString placeholder(KeyboardShortcutAction action) const;

    KeyboardShortcutController& shortcutController_;
    ShortcutEditor& editor_;
    GlobalShortcuts& globalShortcuts_;
    ArrangementSettings settings_;
    const platform::Keyboard& keyboard_;
    ui::CindralEscapeClosingWindow window_;
    std::vector<ShortcutRow> rows_;
    ui::Label* heldShortcutsNote_ = nullptr;
    QCheckBox* restoresMinimizedCheckbox_ = nullptr;
    std::vector<Subscription> observers_;
    Lifetime lifetime_;
};

} // namespace parvex::windows
