#pragma once

#include "ParvexPro/windows/KeyboardShortcutController.h"
#include "ParvexPro/windows/WindowActions.h"
#include "ParvexPro/windows/ui/WindowArrangementMenuItemView.h"

namespace parvex::windows {

/// The Window Arrangement submenu: every action with its shortcut or, while the feature is off, the way to turn it on.
class WindowArrangementMenuCoordinator {
public:
    WindowArrangementMenuCoordinator(const KeyboardShortcutController& shortcutController, WindowActions& actions,
                                     ui::MenuHoverTooltip& tooltip, ui::Handler onConfigureShortcuts);

    void makeWindowArrangementMenuItem(QMenu& statusMenu);
    /// The rows are made anew only when the feature flag or the running Rectangle editions have changed.
    void refreshWindowArrangementMenu();

private:
    struct Layout {
        bool isEnabled = false;
        std::vector<std::string> rectangleNames;

        bool operator==(const Layout&) const = default;
    };

    void rebuildWindowArrangementMenu(const RunningRectangleApps& running);
    void addActionRows(std::span<const KeyboardShortcutAction> actions);
    void addSwitchRow();
    void refreshRows();
    /// Gives the rows one width, that of the widest, so that the shortcuts line up.
    void fitRowWidths();
    /// The action whose shortcut a row shows.
    [[nodiscard]] KeyboardShortcutAction shortcutSource(KeyboardShortcutAction action) const;

    const KeyboardShortcutController& shortcutController_;
    WindowActions& actions_;
    ui::MenuHoverTooltip& tooltip_;
    ui::Handler onConfigureShortcuts_;
    QPointer<QMenu> menu_;
    std::optional<Layout> shownLayout_;
    std::map<KeyboardShortcutAction, WindowArrangementMenuItemView*> actionRows_;
    WindowArrangementMenuItemView* switchRow_ = nullptr;
    Subscription featureEnabledChanges_;
};

} // namespace parvex::windows
