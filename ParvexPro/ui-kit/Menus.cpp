#include "ParvexPro/ui-kit/Menus.h"

#include "ParvexPro/ui-kit/Symbols.h"

namespace parvex::ui {

QAction* addAction(QMenu& menu, const QString& title, Handler handler) {
    return addAction(menu, title, {}, std::move(handler));
}

QAction* addAction(QMenu& menu, const QString& title, std::string_view symbol, Handler handler) {
    QAction* action = menu.addAction(symbolIcon(symbol), escapedTitle(title));
    QObject::connect(action, &QAction::triggered, action, guarded(std::move(handler)));
    return action;
}

QAction* addCheckRow(QMenu& menu, const QString& title, std::function<void(bool)> handler) {
    QAction* action = menu.addAction(escapedTitle(title));
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(handler)](bool isOn) { callGuarded(handler, isOn); });
    return action;
}

QMenu* addSubmenu(QMenu& menu, const QString& title, std::string_view symbol) {
    return menu.addMenu(symbolIcon(symbol), escapedTitle(title));
}

void setTitle(QAction& action, const QString& title) {
    action.setText(escapedTitle(title));
}

void clearMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        menu.removeAction(action);
        // A submenu owns the action that stands for it.
        QObject* row = action->menu() != nullptr ? static_cast<QObject*>(action->menu()) : action;
        if (row->parent() == &menu) {
            row->deleteLater();
        }
    }
}

} // namespace parvex::ui
