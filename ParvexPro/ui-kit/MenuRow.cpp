#include "ParvexPro/ui-kit/MenuRow.h"

#include "ParvexPro/ui-kit/KitStyle.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QApplication>
#include <QPainter>

namespace parvex::ui {
namespace {

using namespace menuMetrics;

constexpr int verticalPadding = 5;
constexpr int chevronSize = 10;
constexpr int highlightInset = 5;
constexpr double highlightRadius = 5;

QRect square(int left, int side, const QRect& bounds) {
    return {left, bounds.top() + (bounds.height() - side) / 2, side, side};
}

QColor textColor(const MenuRow& row, Tone tone) {
    if (!row.isEnabled) {
        return color(Tone::disabled);
    }
    return row.isHighlighted ? QApplication::palette().color(QPalette::Active, QPalette::HighlightedText) : color(tone);
}

QIcon::Mode iconMode(const MenuRow& row) {
    if (!row.isEnabled) {
        return QIcon::Disabled;
    }
    return row.isHighlighted ? QIcon::Selected : QIcon::Normal;
}

} // namespace

int menuTrailingGutter(const QWidget& widget) {
    return std::max(edge, widget.style()->pixelMetric(KitStyle::trailingGutterMetric));
}

QSize MenuRow::size(const QWidget& widget) const {
    const QFontMetrics metrics = widget.fontMetrics();
    // Every row has room for a trailing mark, so that ticking one never resizes the menu.
    int width = titleStart + metrics.horizontalAdvance(singleLine(title)) + gap + iconSize + menuTrailingGutter(widget);
    if (!trailingText.isEmpty()) {
        width += metrics.horizontalAdvance(singleLine(trailingText)) + gap;
    }
    return {std::min(width, maximumWidth), std::max(metrics.height(), iconSize) + 2 * verticalPadding};
}

void MenuRow::paint(QPainter& painter, const QRect& bounds, const QWidget& widget) const {
    painter.save();
    if (isHighlighted && isEnabled) {
        paintHighlight(painter, bounds, color(Tone::accent));
    }
    const auto paintIcon = [&](const QIcon& shown, int left, int side) {
        shown.paint(&painter, square(left, side, bounds), Qt::AlignCenter, iconMode(*this));
    };
    const QIcon tick = isChecked ? symbolIcon("checkmark") : QIcon();
    paintIcon(icon.isNull() ? tick : icon, bounds.left() + edge, iconSize);

    QRect text = bounds.adjusted(titleStart, 0, -menuTrailingGutter(widget), 0);
    const auto paintTrailingMark = [&](const QIcon& mark, int side) {
        paintIcon(mark, text.right() + 1 - side, side);
        text.setRight(text.right() - side - gap);
    };
    if (hasSubmenu) {
        paintTrailingMark(symbolIcon("chevron.right"), chevronSize);
    } else if (isChecked && !icon.isNull()) {
        paintTrailingMark(tick, iconSize);
    }

    const QFontMetrics metrics = widget.fontMetrics();
    painter.setFont(widget.font());
    if (!trailingText.isEmpty()) {
        const QString shown = metrics.elidedText(singleLine(trailingText), Qt::ElideRight, text.width() * 2 / 3);
        painter.setPen(textColor(*this, Tone::secondary));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, shown);
        text.setRight(text.right() - metrics.horizontalAdvance(shown) - gap);
    }
    painter.setPen(textColor(*this, tone));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(singleLine(title), Qt::ElideRight, text.width()));
    painter.restore();
}

void MenuRow::paintHighlight(QPainter& painter, const QRect& bounds, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(bounds.adjusted(highlightInset, 0, -highlightInset, 0), highlightRadius, highlightRadius);
}

} // namespace parvex::ui
