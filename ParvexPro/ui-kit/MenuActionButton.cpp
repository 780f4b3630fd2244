#include "ParvexPro/ui-kit/MenuActionButton.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/MenuRow.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QPainter>

namespace parvex::ui {
namespace {

constexpr QSize symbolButtonSize(26, 20);
constexpr int titlePadding = 8;
constexpr double cornerRadius = 5;

} // namespace

MenuActionButton::MenuActionButton(const QString& title, std::string_view symbol, Handler handler) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(systemFont(12));
    setContent(title, symbol);
    connect(this, &QAbstractButton::clicked, this, guarded(std::move(handler)));
}

void MenuActionButton::setContent(const QString& title, std::string_view symbol) {
    setTitle(*this, title);
    setAccessibleName(title);
    setIcon(symbolIcon(symbol));
}

QSize MenuActionButton::sizeHint() const {
    if (!icon().isNull()) {
        return symbolButtonSize;
    }
    return {fontMetrics().size(Qt::TextShowMnemonic, text()).width() + 2 * titlePadding, symbolButtonSize.height()};
}

void MenuActionButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double restingAlpha = underMouse() && isEnabled() ? 0.16 : 0.08;
    painter.setBrush(withAlpha(color(Tone::primary), isDown() ? 0.26 : restingAlpha));
    painter.drawRoundedRect(rect(), cornerRadius, cornerRadius);

    if (icon().isNull()) {
        painter.setPen(color(isEnabled() ? Tone::primary : Tone::disabled));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextHideMnemonic, text());
    } else {
        QRect square(0, 0, menuMetrics::iconSize, menuMetrics::iconSize);
        square.moveCenter(rect().center());
        icon().paint(&painter, square, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}

} // namespace parvex::ui
