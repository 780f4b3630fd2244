#pragma once

#include "platform/api/Scheduler.h"
#include "platform/api/SystemEvents.h"

#include <QAction>

#include <map>

class QScreen;

namespace parvex::platform {

/// Hears of sleep from logind, and of screens and colours from Qt. The services that talk to the window system add
/// what only they can know through `emit`.
class LinuxSystemEvents final : public SystemEvents, private QObject {
public:
    explicit LinuxSystemEvents(Scheduler& scheduler);

    Subscription observe(SystemEvent event, std::function<void()> handler) override;
    /// The observers hear of it soon, on the main thread. Any thread.
    void emit(SystemEvent event);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void watchScreens();
    void watchScreen(const QScreen& screen);
    void watchSleep();

    Scheduler& scheduler_;
    std::map<SystemEvent, Signal<>> signals_;
    /// QtDBus delivers only to a signal or slot that moc has seen, so we borrow one that carries a bool.
    QAction sleepRelay_;
    std::unique_ptr<SerialQueue> busQueue_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
