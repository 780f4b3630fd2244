#include "ParvexPro/ui-kit/RoundedDialogContainerView.h"

#include "ParvexPro/ui-kit/Appearance.h"

#include <QPainter>

namespace parvex::ui {

RoundedDialogContainerView::RoundedDialogContainerView(const LayoutItem& content, QMargins padding) {
    setLayout(column({content}));
    layout()->setContentsMargins(padding);
}

void RoundedDialogContainerView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color(Tone::separator));
    painter.setBrush(color(Tone::cardBackground));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace parvex::ui
