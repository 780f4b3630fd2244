#include "ParvexPro/windows/ui/WindowArrangementMenuCoordinator.h"

#include "ParvexPro/ui-kit/Menus.h"
#include "ParvexPro/windows/ui/ActionIcons.h"

namespace parvex::windows {

using Action = KeyboardShortcutAction;
using Row = WindowArrangementMenuItemView;

WindowArrangementMenuCoordinator::WindowArrangementMenuCoordinator(const KeyboardShortcutController& shortcutController,
                                                                   WindowActions& actions,
                                                                   ui::MenuHoverTooltip& tooltip,
                                                                   ui::Handler onConfigureShortcuts)
    : shortcutController_(shortcutController),
      actions_(actions),
      tooltip_(tooltip),
      onConfigureShortcuts_(std::move(onConfigureShortcuts)),
      featureEnabledChanges_(actions.onFeatureEnabledChanged([this] { refreshWindowArrangementMenu(); })) {}

void WindowArrangementMenuCoordinator::makeWindowArrangementMenuItem(QMenu& statusMenu) {
    menu_ = ui::addSubmenu(statusMenu, ui::localized("Window Arrangement"), "rectangle.3.group");
    // Measuring text loads the fonts, which an application that has not shown this menu yet does not need.
    QObject::connect(menu_, &QMenu::aboutToShow, [this] { fitRowWidths(); });
    shownLayout_.reset();
    refreshWindowArrangementMenu();
}

void WindowArrangementMenuCoordinator::refreshWindowArrangementMenu() {
    if (!menu_) {
        return;
    }
    const RunningRectangleApps running = actions_.runningRectangleApps();
    const Layout layout{actions_.settings().isEnabled(), running.names};
    if (std::exchange(shownLayout_, layout) != layout) {
        rebuildWindowArrangementMenu(running);
    }
    if (layout.isEnabled) {
        refreshRows();
    }
}

void WindowArrangementMenuCoordinator::rebuildWindowArrangementMenu(const RunningRectangleApps& running) {
    QMenu& menu = *menu_;
    ui::clearMenu(menu);
    actionRows_.clear();
    switchRow_ = nullptr;

    if (actions_.settings().isEnabled()) {
        addActionRows(windowArrangementActions());
        menu.addSeparator();
        addActionRows(std::array{Action::windowMovePreviousDisplay, Action::windowMoveNextDisplay});
        menu.addSeparator();
        addActionRows(quadrantFocusActions);
        menu.addSeparator();
        addActionRows(std::array{Action::restoreMinimizedFrontmostApp, Action::restoreMinimizedAllApps});
        addSwitchRow();
    } else {
        ui::addAction(menu, ui::localized("Enable Window Arrangement"),
                      [this] { actions_.setWindowArrangementEnabled(true, WindowActions::Confirmation::alert); });
    }
    if (!running.applications.empty()) {
        menu.addSeparator();
        ui::addAction(menu, ui::qt(running.named(localizedString("Resolve Rectangle Conflict..."))),
                      [this] { actions_.offerRectangleConflictResolution(WindowActions::Offer::forced); });
    }
    menu.addSeparator();
    ui::addAction(menu, ui::localized("Configure Shortcut..."), onConfigureShortcuts_);
}

void WindowArrangementMenuCoordinator::addActionRows(std::span<const Action> actions) {
    for (const Action action : actions) {
        Row* row = ui::addRow<Row>(*menu_, ui::qt(title(action)), [this, action] { actions_.perform(action); });
        row->setIcon(actionIcon(action));
        actionRows_[action] = row;
    }
}

void WindowArrangementMenuCoordinator::addSwitchRow() {
    const auto toggle = [this] {
        actions_.settings().setFocusRestoresMinimized(!actions_.settings().focusRestoresMinimized());
        refreshWindowArrangementMenu();
    };
    switchRow_ = ui::addRow<Row>(*menu_, ui::localized("Restore minimized windows on focus"), toggle,
                                 Row::OnSelect::keepMenuOpen);
}

void WindowArrangementMenuCoordinator::refreshRows() {
    switchRow_->setChecked(actions_.settings().focusRestoresMinimized());
    for (const auto& [action, row] : actionRows_) {
        const Action source = shortcutSource(action);
        const KeyboardShortcutBinding& binding = shortcutController_.binding(source);
        // Keys that another program holds never reach us, and showing them would promise what they cannot do.
        const bool isHeld = shortcutController_.unavailableActions().contains(source);
        row->setTrailingText(isHeld ? ui::localized("Unavailable") : ui::qt(binding.displayString()));
        QStringList help;
        if (action == Action::windowCenter) {
            help.append(ui::localized("Resizes the window to a quarter of the screen and centers it."));
        }
        if (isHeld) {
            help.append(ui::localized("Another program holds %@, so this shortcut does nothing here. Choose "
                                      "Configure Shortcut... to record another.",
                                      binding.displayString()));
        }
        row->setHoverToolTip(tooltip_, help.join("\n\n"));
    }
    if (menu_->isVisible()) {
        fitRowWidths();
    }
}

void WindowArrangementMenuCoordinator::fitRowWidths() {
    if (!switchRow_) {
        return;
    }
    std::vector rows{switchRow_};
    for (const auto& [action, row] : actionRows_) {
        rows.push_back(row);
    }
    const int width = Row::commonRowWidth(rows);
    for (Row* row : rows) {
        row->setMinimumWidth(width);
    }
}

Action WindowArrangementMenuCoordinator::shortcutSource(Action action) const {
    // Restore falls back to un-minimizing, so its shortcut serves until that action has one of its own.
    const bool borrows =
        action == Action::restoreMinimizedFrontmostApp && !shortcutController_.binding(action).isAssigned();
    return borrows ? Action::windowRestore : action;
}

} // namespace parvex::windows
