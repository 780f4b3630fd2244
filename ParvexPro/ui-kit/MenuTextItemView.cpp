#include "ParvexPro/ui-kit/MenuTextItemView.h"

#include "ParvexPro/ui-kit/MenuRow.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace parvex::ui {
namespace {

constexpr int verticalPadding = 3;
constexpr double detailFontSize = 12;
constexpr int detailLineLimit = 2;
constexpr int detailFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

MenuTextItemView::MenuTextItemView(const QString& title, Style style)
    : MenuItemView(title), style_(style), tone_(style == Style::detail ? Tone::secondary : Tone::primary) {
    setFont(systemFont(style == Style::detail ? detailFontSize : bodyFontSize,
                       style == Style::heading ? QFont::DemiBold : QFont::Normal));
    menuItem().setEnabled(false);
    setEnabled(false);
}

void MenuTextItemView::setTone(Tone tone) {
    tone_ = tone;
    update();
}

QSize MenuTextItemView::sizeHint() const {
    const int lineHeight = fontMetrics().height();
    if (style_ != Style::detail) {
        return {menuMetrics::standardWidth, lineHeight + 2 * verticalPadding};
    }
    // The rows of an open menu stay where the pointer may be on its way to: a detail changed meanwhile keeps the
    // room that it opened with.
    if (isVisible()) {
        return {menuMetrics::standardWidth, height()};
    }
    // Measured at the width that every menu has, not at this row's, which the menu sets only after asking.
    const QRect room = detailTextRect({0, 0, menuMetrics::standardWidth, lineHeight});
    const int textHeight = fontMetrics().boundingRect(room, detailFlags, title()).height();
    return {menuMetrics::standardWidth,
            std::clamp(textHeight, lineHeight, detailLineLimit * lineHeight) + 2 * verticalPadding};
}

void MenuTextItemView::hideEvent(QHideEvent* event) {
    MenuItemView::hideEvent(event);
    // The menu lays out its rows anew only for a changed row, and the next opening gives the detail its own room.
    if (auto* owner = qobject_cast<QMenu*>(parentWidget()); owner != nullptr && sizeHint().height() != height()) {
        QActionEvent changed(QEvent::ActionChanged, &menuItem());
        QCoreApplication::sendEvent(owner, &changed);
    }
}

QRect MenuTextItemView::detailTextRect(const QRect& bounds) const {
    return bounds.adjusted(menuMetrics::titleStart, 0, -menuTrailingGutter(*this), 0);
}

void MenuTextItemView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const bool hasSecondLine = height() >= detailLineLimit * fontMetrics().height() + 2 * verticalPadding;
    if (style_ != Style::detail || !icon().isNull() || !hasSecondLine ||
        fontMetrics().horizontalAdvance(title()) <= detailTextRect(rect()).width()) {
        MenuRow{.title = title(), .icon = icon(), .tone = tone_}.paint(painter, rect(), *this);
        return;
    }
    painter.setFont(font());
    painter.setPen(color(tone_));
    painter.drawText(detailTextRect(rect()), detailFlags, title());
}

} // namespace parvex::ui
