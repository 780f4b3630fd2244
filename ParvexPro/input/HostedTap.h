#pragma once

#include "ParvexPro/input/InputEventThread.h"
#include "platform/api/InputEvents.h"

namespace parvex::input {

/// An event tap on the input event thread, whose client it is while it is installed. When the system disables it, it
/// enables itself again. Main thread only, apart from the handler.
class HostedTap {
public:
    /// Runs on `thread`, which it may use for timers.
    using Handler = std::function<platform::TapVerdict(platform::InputEvent& event, platform::Queue& thread)>;

    HostedTap(platform::InputEvents& events, InputEventThread& thread, std::set<platform::InputEvent::Type> types,
              Handler handler);
    HostedTap(const HostedTap&) = delete;
    HostedTap& operator=(const HostedTap&) = delete;
    ~HostedTap() { uninstallEventTap(); }

    /// True when it is installed, now or before; false when the system refused.
    bool installEventTap();
    /// When it returns the handler is not running.
    void uninstallEventTap();

    /// Whether it is installed or not.
    void setClaims(platform::TapClaims claims);

private:
    platform::InputEvents& events_;
    InputEventThread& thread_;
    std::set<platform::InputEvent::Type> types_;
    Handler handler_;
    platform::TapClaims claims_;
    std::unique_ptr<platform::EventTap> tap_;
};

} // namespace parvex::input
