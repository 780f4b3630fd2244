#include "platform/linux/LinuxSystemEvents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace parvex::platform {

LinuxSystemEvents::LinuxSystemEvents(Scheduler& scheduler) : scheduler_(scheduler) {
    watchScreens();
    qGuiApp->installEventFilter(this);
}

Subscription LinuxSystemEvents::observe(SystemEvent event, std::function<void()> handler) {
    return signals_[event].subscribe(std::move(handler));
}

void LinuxSystemEvents::emit(SystemEvent event) {
    scheduler_.post(lifetime_.guard([this, event] { signals_[event].emit(); }));
}

bool LinuxSystemEvents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qGuiApp) {
        emit(SystemEvent::accessibilityDisplayOptionsDidChange);
    }
    return false;
}

void LinuxSystemEvents::watchScreens() {
    const auto changed = [this] { emit(SystemEvent::screenParametersDidChange); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](const QScreen* screen) { watchScreen(*screen); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, changed);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (const QScreen* screen : QGuiApplication::screens()) {
        watchScreen(*screen);
    }
}

void LinuxSystemEvents::watchScreen(const QScreen& screen) {
    const auto changed = [this] { emit(SystemEvent::screenParametersDidChange); };
    connect(&screen, &QScreen::geometryChanged, this, changed);
    connect(&screen, &QScreen::availableGeometryChanged, this, changed);
    connect(&screen, &QScreen::refreshRateChanged, this, changed);
}

} // namespace parvex::platform
