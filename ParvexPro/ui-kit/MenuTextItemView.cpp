#include "ParvexPro/ui-kit/MenuTextItemView.h"

#include "ParvexPro/ui-kit/MenuRow.h"

#include <QAction>
#include <QPainter>

namespace parvex::ui {
namespace {

constexpr int verticalPadding = 3;
constexpr double detailFontSize = 12;

} // namespace

MenuTextItemView::MenuTextItemView(const QString& title, Style style)
    : MenuItemView(title), tone_(style == Style::detail ? Tone::secondary : Tone::primary) {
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
    return {menuMetrics::standardWidth, fontMetrics().height() + 2 * verticalPadding};
}

void MenuTextItemView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    MenuRow{.title = title(), .icon = icon(), .tone = tone_}.paint(painter, rect(), *this);
}

} // namespace parvex::ui
