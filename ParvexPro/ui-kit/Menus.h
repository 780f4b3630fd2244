#pragma once

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/MenuLabeledItemView.h"
#include "ParvexPro/ui-kit/MenuSelectableItemView.h"
#include "ParvexPro/ui-kit/MenuTextItemView.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QMenu>

// Rows are appended to their menu and owned by it. A handler runs only when the user chooses its row, never when a
// refresh changes the row, and by then the menu has closed. `symbol` is a system symbol name, or empty.

namespace parvex::ui {

QAction* addAction(QMenu& menu, const QString& title, Handler handler);
QAction* addAction(QMenu& menu, const QString& title, std::string_view symbol, Handler handler);

/// The handler is told the state that the user asks for. A refresh calls `setChecked` with the true one.
QAction* addCheckRow(QMenu& menu, const QString& title, std::function<void(bool isOn)> handler);

/// The submenu takes its clicks as `aimClicksAtPressedRows` says.
QMenu* addSubmenu(QMenu& menu, const QString& title, std::string_view symbol = {});

/// A click goes to the row that was under the pointer when the button went down, even when a refresh has moved the
/// rows before it came up: the user aimed at what was drawn. A pointer dragged onto another row chooses that one, as
/// in any menu. For a menu that is not made here; submenus made here have it already.
void aimClicksAtPressedRows(QMenu& menu);

/// In place of `QAction::setText`, which gives "&" and tabs a meaning.
void setTitle(QAction& action, const QString& title);

/// Removes every row, submenus included, in a way that is safe from inside the handler of one of them.
void clearMenu(QMenu& menu);

/// Appends a custom row: `addRow<MenuTextItemView>(menu, localized("Recently Controlled"))`.
template <std::derived_from<MenuItemView> View, class... Arguments>
View* addRow(QMenu& menu, Arguments&&... arguments) {
    auto* view = new View(std::forward<Arguments>(arguments)...);
    view->insertInto(menu);
    return view;
}

} // namespace parvex::ui
