#include "ParvexPro/ui-kit/MenuItemView.h"

#include "ParvexPro/ui-kit/Menus.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWidgetAction>

namespace parvex::ui {

MenuItemView::MenuItemView(const QString& title) : menuItem_(new QWidgetAction(this)) {
    // The moves then reach the menu, which keeps the selection.
    setMouseTracking(true);
    setTitle(title);
}

void MenuItemView::insertInto(QMenu& menu, QAction* before) {
    // The ownership turns around: the menu owns the action, and the action this view.
    menuItem_->setParent(&menu);
    menuItem_->setDefaultWidget(this);
    menu.insertAction(before, menuItem_);
    menu.installEventFilter(this);
}

void MenuItemView::remove() {
    if (QMenu* owner = menu()) {
        owner->removeAction(menuItem_);
    }
    menuItem_->deleteLater();
}

QAction& MenuItemView::menuItem() const {
    return *menuItem_;
}

QMenu* MenuItemView::menu() const {
    return qobject_cast<QMenu*>(parentWidget());
}

void MenuItemView::setTitle(const QString& title) {
    title_ = title;
    setAccessibleName(title);
    ui::setTitle(*menuItem_, title);
    update();
}

void MenuItemView::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void MenuItemView::setHoverToolTip(MenuHoverTooltip& tooltip, const QString& text) {
    tooltip_ = &tooltip;
    menuHoverToolTip_ = text;
    setAccessibleDescription(text);
}

bool MenuItemView::isHighlighted() const {
    return menu() != nullptr && menu()->activeAction() == menuItem_;
}

void MenuItemView::closeMenu() {
    for (QMenu* open = menu(); open != nullptr; open = qobject_cast<QMenu*>(open->parentWidget())) {
        open->hide();
    }
}

bool MenuItemView::handleKey(QKeyEvent& /*event*/) {
    return false;
}

bool MenuItemView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (tooltip_) {
            tooltip_->scheduleShow(menuHoverToolTip_, *this);
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress: hideOwnToolTip(); break;
    default: break;
    }
    return QWidget::event(event);
}

bool MenuItemView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched != menu()) {
        return false;
    }
    hideOwnToolTip();
    return isHighlighted() && isEnabled() && handleKey(static_cast<QKeyEvent&>(*event));
}

void MenuItemView::hideOwnToolTip() {
    if (tooltip_ && tooltip_->owner() == this) {
        tooltip_->hide();
    }
}

} // namespace parvex::ui
