#include "ParvexPro/ui-kit/MenuTextItemView.h"

#include "ParvexPro/ui-kit/MenuRow.h"

#include <QAction>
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
    const QRect room = detailTextRect({0, 0, std::max(width(), menuMetrics::standardWidth), lineHeight});
    const int textHeight = fontMetrics().boundingRect(room, detailFlags, title()).height();
    return {menuMetrics::standardWidth,
            std::clamp(textHeight, lineHeight, detailLineLimit * lineHeight) + 2 * verticalPadding};
}

QRect MenuTextItemView::detailTextRect(const QRect& bounds) const {
    return bounds.adjusted(menuMetrics::titleStart, 0, -menuTrailingGutter(*this), 0);
}

void MenuTextItemView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (style_ != Style::detail || !icon().isNull() ||
        fontMetrics().horizontalAdvance(title()) <= detailTextRect(rect()).width()) {
        MenuRow{.title = title(), .icon = icon(), .tone = tone_}.paint(painter, rect(), *this);
        return;
    }
    painter.setFont(font());
    painter.setPen(color(tone_));
    painter.drawText(detailTextRect(rect()), detailFlags, title());
}

} // namespace parvex::ui
