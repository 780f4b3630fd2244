#include "ParvexPro/CindralApp/StatusItem.h"

#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

namespace parvex::app {
namespace {

constexpr std::string_view usualSymbol = "display";

/// A tray does not tell its colour, so the symbol brings its own ground, of a tone that stands out from dark and light.
/// It is drawn only when the tray shows it, which keeps that out of the time before the icon appears.
QIcon badgedIcon(std::string_view symbol) {
    return ui::drawnIcon([glyph = ui::symbolIcon(symbol, Qt::white)](QPainter& painter, int side) {
        const QRect square(0, 0, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3b, 0x6f, 0xe0));
        painter.drawRoundedRect(square, side / 4.5, side / 4.5);
        const int margin = side / 6;
        glyph.paint(&painter, square.adjusted(margin, margin, -margin, -margin));
    });
}

} // namespace

StatusItem::StatusItem(QMenu& menu, std::string_view applicationName) : menu_(menu) {
    // Otherwise the click on the icon that closes the menu would open it again.
    menu_.setAttribute(Qt::WA_NoMouseReplay);
    icon_.setToolTip(ui::qt(applicationName));
    setSymbol(std::nullopt);
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this] { showMenu(menuPosition()); });
}

void StatusItem::setSymbol(const std::optional<std::string>& symbol) {
    const std::string_view name = symbol && ui::hasSymbol(*symbol) ? std::string_view(*symbol) : usualSymbol;
    if (name != symbol_) {
        symbol_ = name;
        icon_.setIcon(badgedIcon(name));
    }
}

void StatusItem::reinstallAndShowMenu() {
    // A new icon has no place until the tray has taken it in, and showing it would close an open menu.
    const QPoint position = menuPosition();
    remove();
    install();
    showMenu(position);
}

void StatusItem::showMenu(QPoint position) {
    if (QWidget* question = QApplication::activeModalWidget()) {
        // It has to be answered first, and may lie behind other windows.
        ui::bringForward(*question);
    } else if (!menu_.isVisible()) {
        menu_.popup(position);
    }
}

QPoint StatusItem::menuPosition() const {
    const QRect frame = icon_.geometry();
    if (frame.isEmpty()) {
        return QCursor::pos();
    }
    // A menu that does not fit below its position opens upwards from it.
    const bool isAtTop = frame.center().y() < ui::availableArea(frame.center()).center().y();
    return isAtTop ? frame.bottomLeft() + QPoint(0, 2) : frame.topLeft();
}

} // namespace parvex::app
