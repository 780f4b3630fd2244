#pragma once

#include "ParvexPro/displays/BuiltInMirroring.h"
#include "platform/api/SystemEvents.h"

#include <list>

namespace parvex::displays {

/// Hears of sleep, wake, power sources and display reconfigurations for as long as it lives, and answers each with a
/// blackout or a restore.
class BlackoutTriggers {
public:
    struct Sources {
        platform::SystemEvents& systemEvents;
        platform::Power& power;
        platform::Displays& displays;
    };

    struct Blackout {
        const WakeCycle& wake;
        BlackoutPass& pass;
        BlackoutRetries& retries;
        BuiltInRestore& restore;
        BuiltInMirroring& mirroring;
    };

    BlackoutTriggers(DisplayContext& context, const Sources& sources, const Blackout& blackout);

private:
    void registerWorkspaceObservers(platform::SystemEvents& events);
    void registerPowerSourceObserver();

    void handleSleep(std::string_view notification, std::string_view reason);
    void handleWake(std::string_view notification, const std::string& reason, BlackoutRetries::Wake wake);
    void powerSourceDidChange();
    void scheduleDelayedSafetyRestores(std::string_view reason, std::initializer_list<Seconds> delays);

    void scheduleDisplayReconfigurationDebounce(platform::DisplayChanges flags);
    void displayReconfigurationDebounceFired(platform::DisplayChanges lastFlags);
    void handleDisplayReconfiguration();
    /// False when there is no built-in display, or it is to stay dark.
    bool restoreUnlessMirroring(const DisplaySnapshot& snapshot);

    DisplayContext& context_;
    platform::Power& power_;
    Blackout blackout_;
    int pendingDisplayReconfigurationCallbackCount_ = 0;
    platform::Timer displayReconfigurationDebounceTask_;
    std::list<platform::Timer> delayedRestores_;
    Lifetime lifetime_;
    std::vector<Subscription> observers_; ///< last, so that no other thread calls in while the rest goes
};

} // namespace parvex::displays
