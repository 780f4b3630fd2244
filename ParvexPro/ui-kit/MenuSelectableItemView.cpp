#include "ParvexPro/ui-kit/MenuSelectableItemView.h"

#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/MenuRow.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QPainter>

namespace parvex::ui {

MenuSelectableItemView::MenuSelectableItemView(const QString& title, Handler handler, OnSelect onSelect)
    : MenuItemView(title), handler_(std::move(handler)), onSelect_(onSelect) {
    connect(&menuItem(), &QAction::triggered, this, guarded(handler_));
}

void MenuSelectableItemView::setTrailingText(const QString& text) {
    if (std::exchange(trailingText_, text) != text && parentWidget() != nullptr) {
        // A menu measures its rows again only when it hears that an action has changed.
        QActionEvent changed(QEvent::ActionChanged, &menuItem());
        QApplication::sendEvent(parentWidget(), &changed);
    }
}

void MenuSelectableItemView::setChecked(bool isChecked) {
    isChecked_ = isChecked;
    update();
}

QSize MenuSelectableItemView::sizeHint() const {
    return MenuRow{.title = title(), .trailingText = trailingText_}.size(*this);
}

bool MenuSelectableItemView::handleKey(QKeyEvent& event) {
    if (!isReturnKey(event) && event.key() != Qt::Key_Space) {
        return false;
    }
    select();
    return true;
}

void MenuSelectableItemView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const MenuRow row{.title = title(),
                      .trailingText = trailingText_,
                      .icon = icon(),
                      .isEnabled = isEnabled(),
                      .isHighlighted = isHighlighted(),
                      .isChecked = isChecked_};
    row.paint(painter, rect(), *this);
}

void MenuSelectableItemView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void MenuSelectableItemView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        select();
    }
}

void MenuSelectableItemView::select() {
    // Not through the action, whose trigger always closes the menu; and from a copy, since closing may rebuild it.
    const Handler handler = handler_;
    if (onSelect_ == OnSelect::closeMenu) {
        closeMenu();
    }
    callGuarded(handler);
}

} // namespace parvex::ui
