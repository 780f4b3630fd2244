#include "ParvexPro/ui-kit/Placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace parvex::ui {

QRect availableArea(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect availableArea() {
    return availableArea(QCursor::pos());
}

QRect keptInside(QRect frame, const QRect& area) {
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveTo(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
    return frame;
}

void centerOn(QWidget& window, QPoint point) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(point);
    window.move(keptInside(frame, availableArea(point)).topLeft());
}

void centerOnScreen(QWidget& window) {
    centerOn(window, availableArea().center());
}

void bringForward(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace parvex::ui
