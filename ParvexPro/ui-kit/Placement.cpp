#include "ParvexPro/ui-kit/Placement.h"

#include "platform/api/Screens.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace parvex::ui {
namespace {

QRect wholePixels(const Rect& rect) {
    const Rect outer = rect.integral();
    return {static_cast<int>(outer.x), static_cast<int>(outer.y), static_cast<int>(outer.width),
            static_cast<int>(outer.height)};
}

/// What the panels leave free of the screen, as the desktop says where it knows the screen. The desktop counts in
/// pixels from the primary screen's corner; the toolkit keeps each screen's corner in pixels and counts in points
/// from there.
QRect workAreaOf(const platform::Screens& screens, const QScreen& screen) {
    const QRect usual = screen.availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto all = screens.all();
    if (all.empty() || primary == nullptr) {
        return usual;
    }
    const QPoint origin = primary->geometry().topLeft();
    const auto onRoot = [&](const Rect& rect) {
        return wholePixels(platform::flipped(rect, all.front().frame.height).offset(origin.x(), origin.y()));
    };
    const QRect frame = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    // The toolkit rounds the size it scales down, which need not give back the pixels when scaled up again: it is
    // matched in the toolkit's units, rounded as the toolkit does.
    const auto found = std::ranges::find_if(all, [&](const platform::Screen& known) {
        const QRect pixels = onRoot(known.frame);
        return pixels.topLeft() == frame.topLeft() && pixels.size() * (qreal(1) / ratio) == frame.size();
    });
    if (found == all.end()) {
        return usual;
    }
    const QRect area = onRoot(found->visibleFrame);
    return {frame.topLeft() + (area.topLeft() - frame.topLeft()) / ratio, area.size() / ratio};
}

} // namespace

QRect availableArea(const platform::Screens& screens, QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? workAreaOf(screens, *screen) : QRect();
}

QRect availableArea(const platform::Screens& screens) {
    return availableArea(screens, QCursor::pos());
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

/// Until the window is framed, and then gone.
class FramePlacement final : public QObject {
public:
    FramePlacement(const platform::Screens& screens, QWidget& window, QMargins margins)
        : QObject(&window), screens_(screens), window_(window), margins_(margins) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isFramed(window_)) {
            const QRect frame = window_.frameGeometry();
            const QRect wanted = keptInside(frame, availableArea(screens_, frame.center()) - margins_);
            if (wanted.topLeft() != frame.topLeft()) {
                window_.move(wanted.topLeft());
            }
            window_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    const platform::Screens& screens_;
    QWidget& window_;
    QMargins margins_;
};

} // namespace

bool isFramed(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    // As the window comes up again, the toolkit may report the former frame's size at the window's own corner, which
    // no frame with a title bar or border has.
    const QRect inner = window.geometry();
    return window.isVisible() && frame.contains(inner) && frame.topLeft() != inner.topLeft();
}

void keepInsideOnceFramed(const platform::Screens& screens, QWidget& window, QMargins margins) {
    new FramePlacement(screens, window, margins);
}

bool isOnPointerScreen(const QWidget& window) {
    const QScreen* pointer = QGuiApplication::screenAt(QCursor::pos());
    return pointer == nullptr || QGuiApplication::screenAt(window.frameGeometry().center()) == pointer;
}

void centerOn(const platform::Screens& screens, QWidget& window, QPoint point) {
    QRect frame = expectedFrame(window);
    frame.moveCenter(point);
    window.move(keptInside(frame, availableArea(screens, point)).topLeft());
}

void centerOnScreen(const platform::Screens& screens, QWidget& window) {
    centerOn(screens, window, availableArea(screens).center());
}

void bringForward(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace parvex::ui
