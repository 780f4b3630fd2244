#include "ParvexPro/displays/ui/TemporaryDimKeyCatcherWindows.h"

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Placement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace parvex::displays {
namespace {

class TemporaryDimKeyCatcherWindow final : public QWidget {
public:
    TemporaryDimKeyCatcherWindow(const QScreen& screen, std::function<void(std::uint32_t scanCode)> onKeyPress)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint),
          onKeyPress_(std::move(onKeyPress)) {
        // It drops clicks rather than letting them through: a window that Qt makes transparent to them hears no keys.
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowOpacity(0);
        setGeometry(screen.geometry());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { ui::callGuarded(onKeyPress_, event->nativeScanCode()); }

private:
    std::function<void(std::uint32_t)> onKeyPress_;
};

class LocalKeyMonitor final : public QObject {
public:
    explicit LocalKeyMonitor(ui::Handler onKeyPress) : onKeyPress_(std::move(onKeyPress)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        ui::callGuarded(onKeyPress_);
        return true;
    }

private:
    ui::Handler onKeyPress_;
};

std::vector<const QScreen*> coveredScreens(const std::vector<Rect>& displayBounds) {
    std::vector<const QScreen*> screens;
    for (const Rect& bounds : displayBounds) {
        // Scaling changes the size that Qt gives a screen, but not its origin.
        const QScreen* screen = QGuiApplication::screenAt(QPointF(bounds.x, bounds.y).toPoint());
        if (screen != nullptr && std::ranges::count(screens, screen) == 0) {
            screens.push_back(screen);
        }
    }
    if (screens.empty() && QGuiApplication::primaryScreen() != nullptr) {
        screens.push_back(QGuiApplication::primaryScreen());
    }
    return screens;
}

} // namespace

std::size_t TemporaryDimKeyCatcherWindows::show(const std::vector<Rect>& displayBounds,
                                                std::function<void(platform::KeyCode)> onKeyPress) {
    hide();
    // Any key will do, also one that we have no code for.
    const auto onScanCode = [this, onKeyPress = std::move(onKeyPress)](std::uint32_t scanCode) {
        onKeyPress(keyboard_.keyCodeForScanCode(scanCode).value_or(std::numeric_limits<platform::KeyCode>::max()));
    };
    for (const QScreen* screen : coveredScreens(displayBounds)) {
        windows_.emplace_back(std::make_unique<TemporaryDimKeyCatcherWindow>(*screen, onScanCode))->show();
    }
    if (!windows_.empty()) {
        ui::bringForward(*windows_.front());
    }
    return windows_.size();
}

void TemporaryDimKeyCatcherWindows::lower() {
    for (const auto& window : windows_) {
        // The widget's own setter would hide the window, and so give up the keyboard.
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
    }
}

Subscription TemporaryDimKeyCatcherWindows::monitorLocalKeys(std::function<void()> onKeyPress) {
    return Subscription([monitor = std::make_shared<LocalKeyMonitor>(std::move(onKeyPress))] {
        qApp->removeEventFilter(monitor.get());
    });
}

} // namespace parvex::displays
