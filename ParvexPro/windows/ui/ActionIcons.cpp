#include "ParvexPro/windows/ui/ActionIcons.h"

#include "ParvexPro/ui-kit/Symbols.h"

#include <QPainter>

namespace parvex::windows {
namespace {

/// The centre slots share their symbols with the halves, and so get a drawing of their own.
QIcon centerSlotIcon(WindowArrangement arrangement) {
    constexpr double side = 18;
    const double barTop = arrangement == WindowArrangement::topCenter ? 5.9 : 9.9;
    const auto draw = [barTop](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(2.5, 3.5, 13, 11), 1.6, 1.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(6, barTop, 6, 3.1), 0.7, 0.7);
    };
    return ui::templateIcon(side, draw, ui::Tone::accent);
}

} // namespace

QIcon actionIcon(KeyboardShortcutAction action) {
    const auto arrangement = arrangementOf(action);
    if (arrangement == WindowArrangement::topCenter || arrangement == WindowArrangement::bottomCenter) {
        return centerSlotIcon(*arrangement);
    }
    return ui::symbolIcon(symbolName(action), ui::Tone::accent);
}

} // namespace parvex::windows
