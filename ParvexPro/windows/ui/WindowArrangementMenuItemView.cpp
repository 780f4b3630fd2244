#include "ParvexPro/windows/ui/WindowArrangementMenuItemView.h"

#include "ParvexPro/ui-kit/MenuRow.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parvex::windows {
namespace {

constexpr int rowHeight = 30;
constexpr int leastRowWidth = 390;
constexpr int leastShortcutWidth = 40;
constexpr int roomBeforeShortcut = 48;
constexpr int shortcutEnd = 12;
constexpr int roomAfterShortcut = shortcutEnd + 44;
constexpr int titleEnd = 16;
constexpr int textHeight = 20;

/// Whole points, rounded up, so that a text is never cut by the fraction of a point.
int widthOf(const QString& text, const QFont& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

int WindowArrangementMenuItemView::measuredRowWidth() const {
    const int shortcutWidth = std::max(widthOf(trailingText(), font()), leastShortcutWidth);
    return std::max(leastRowWidth, ui::menuMetrics::titleStart + widthOf(title(), font()) + roomBeforeShortcut +
                                       shortcutWidth + roomAfterShortcut);
}

int WindowArrangementMenuItemView::commonRowWidth(std::span<WindowArrangementMenuItemView* const> rows) {
    int width = leastRowWidth;
    for (const WindowArrangementMenuItemView* row : rows) {
        width = std::max(width, row->measuredRowWidth());
    }
    return std::min(width, ui::menuMetrics::maximumWidth);
}

QSize WindowArrangementMenuItemView::sizeHint() const {
    return {std::max(measuredRowWidth(), minimumWidth()), std::max(rowHeight, fontMetrics().height())};
}

void WindowArrangementMenuItemView::paintEvent(QPaintEvent* /*event*/) {
    using namespace ui::menuMetrics;
    QPainter painter(this);
    const bool highlighted = isEnabled() && isHighlighted();
    const QPalette palette = QApplication::palette();
    if (highlighted) {
        painter.fillRect(rect(), palette.color(QPalette::Active, QPalette::Highlight));
    }
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : highlighted ? QIcon::Selected : QIcon::Normal;
    const QIcon shown = isChecked() ? ui::symbolIcon("checkmark", ui::Tone::accent) : icon();
    shown.paint(&painter, QRect(edge, (height() - iconSize) / 2, iconSize, iconSize), Qt::AlignCenter, mode);

    // The title and the shortcut share one colour: the shortcut is what the row is about, not a remark on it.
    painter.setPen(!isEnabled()  ? ui::color(ui::Tone::disabled)
                   : highlighted ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                 : ui::color(ui::Tone::primary));
    const QFontMetrics metrics = fontMetrics();
    const int top = (height() - textHeight) / 2 - 1;
    const int shortcutWidth = std::max(widthOf(trailingText(), font()), leastShortcutWidth);
    const QRect shortcut(width() - shortcutWidth - shortcutEnd, top, shortcutWidth, textHeight);
    painter.drawText(shortcut, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, trailingText());
    const QRect titleRect(titleStart, top, std::max(shortcut.left() - titleStart - titleEnd, 0), textHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(title(), Qt::ElideRight, titleRect.width()));
}

} // namespace parvex::windows
