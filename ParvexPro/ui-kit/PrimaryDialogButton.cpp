#include "ParvexPro/ui-kit/PrimaryDialogButton.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QPainter>

namespace parvex::ui {
namespace {

constexpr double cornerRadius = 3;
constexpr int leastWidth = 92;

} // namespace

PrimaryDialogButton::PrimaryDialogButton(const QString& title) : QPushButton(escapedTitle(title)) {
    setDefault(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PrimaryDialogButton::sizeHint() const {
    return QPushButton::sizeHint().expandedTo({leastWidth, 0});
}

void PrimaryDialogButton::paintEvent(QPaintEvent* event) {
    if (!isEnabled()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill =
        isDown() ? color(Tone::accent).darker(118) : color(Tone::accent).lighter(underMouse() ? 108 : 100);
    const QColor text = palette().color(QPalette::Active, QPalette::HighlightedText);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(fill.darker(112));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(withAlpha(text, 0.7));
        painter.drawRoundedRect(frame.adjusted(2, 2, -2, -2), cornerRadius - 1, cornerRadius - 1);
    }
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextHideMnemonic, this->text());
}

} // namespace parvex::ui
