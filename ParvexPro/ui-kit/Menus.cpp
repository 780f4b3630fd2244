#include "ParvexPro/ui-kit/Menus.h"

#include "ParvexPro/ui-kit/Symbols.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>

namespace parvex::ui {
namespace {

/// Watches one menu for the press of a plain row, and carries out the click on that row when the button comes up
/// where the row was at the press, wherever the rows are by then. The menu itself would choose the row found at
/// the release, or none, and close.
class PressedRowClicks final : public QObject {
public:
    explicit PressedRowClicks(QMenu& menu) : QObject(&menu) { menu.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& menu = static_cast<QMenu&>(*watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: notePress(menu, static_cast<QMouseEvent&>(*event)); break;
        case QEvent::MouseButtonRelease: return carryOutClick(menu, static_cast<QMouseEvent&>(*event));
        case QEvent::Hide: pressed_ = nullptr; break;
        default: break;
        }
        return false;
    }

private:
    void notePress(const QMenu& menu, const QMouseEvent& press) {
        const QPoint place = press.position().toPoint();
        QAction* row = press.button() == Qt::LeftButton ? menu.actionAt(place) : nullptr;
        pressed_ = row;
        // A custom row hears its own clicks, and a submenu's row opens the submenu on the press.
        if (row == nullptr || row->menu() != nullptr || row->isSeparator() || qobject_cast<QWidgetAction*>(row)) {
            pressed_ = nullptr;
            return;
        }
        pressedPlace_ = menu.actionGeometry(row);
    }

    bool carryOutClick(QMenu& menu, const QMouseEvent& release) {
        const QPointer<QAction> row = std::exchange(pressed_, nullptr);
        if (!row || release.button() != Qt::LeftButton || !pressedPlace_.contains(release.position().toPoint()) ||
            !menu.actions().contains(row.data()) || !row->isVisible() || !row->isEnabled()) {
            return false;
        }
        // As the menu does it: every menu closes before the row's handler runs.
        for (QMenu* open = &menu; open != nullptr; open = qobject_cast<QMenu*>(open->parentWidget())) {
            open->hide();
        }
        if (row) {
            row->activate(QAction::Trigger);
        }
        return true;
    }

    QPointer<QAction> pressed_;
    QRect pressedPlace_;
};

} // namespace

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
    QMenu* submenu = menu.addMenu(symbolIcon(symbol), escapedTitle(title));
    aimClicksAtPressedRows(*submenu);
    return submenu;
}

void aimClicksAtPressedRows(QMenu& menu) {
    // The class has no meta-object of its own, so a cast to it would take any child for one.
    if (std::ranges::none_of(menu.children(), [](QObject* child) { return dynamic_cast<PressedRowClicks*>(child); })) {
        new PressedRowClicks(menu);
    }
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
