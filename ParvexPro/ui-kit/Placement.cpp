#include "ParvexPro/ui-kit/Placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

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

namespace {

/// Before the window manager has framed a window, its frame is taken to have a title bar above it.
QRect expectedFrame(const QWidget& window) {
    QRect frame = window.frameGeometry();
    if (frame == window.geometry() && !window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        frame.setTop(frame.top() - window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    }
    return frame;
}

} // namespace

void centerOn(QWidget& window, QPoint point) {
    QRect frame = expectedFrame(window);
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
