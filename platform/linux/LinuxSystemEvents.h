#pragma once

#include "platform/api/Scheduler.h"
#include "platform/api/SystemEvents.h"

#include <QObject>

#include <map>

class QScreen;

namespace parvex::platform {

/// Hears of screens and colours from Qt. The services that talk to the window system and to logind add what only they
/// can know through `emit`.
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

    Scheduler& scheduler_;
    std::map<SystemEvent, Signal<>> signals_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
