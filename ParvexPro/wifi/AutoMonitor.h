#pragma once

#include "ParvexPro/wifi/NetworkSwitch.h"

namespace parvex::wifi {

/// While automatic switching is on, looks at the signal every few seconds and scans as seldom as its strength allows.
class AutoMonitor {
public:
    struct Parts {
        const LocationPermission& permission;
        StatusPublisher& publisher;
        Refresher& refresher;
        AutoSwitchWatch& watch;
        SignalDropTracker& drops;
        NetworkSwitch& networkSwitch;
    };

    AutoMonitor(RoamContext& context, const Parts& parts) : context_(context), parts_(parts) {}

    /// The loop's first scan is put off for a while after this: the machine has enough to do at login.
    void markLaunch() { autoMonitorStartedAt_ = context_.scheduler.now(); }

    /// Starts or stops the loop, as the setting and the permission now say.
    void updateAutoMonitor();
    void stop() { autoMonitorTask_.reset(); }

    /// One pass.
    void requestAutoCheck(const std::string& reason);

private:
    [[nodiscard]] bool isEnabled() const { return context_.settings.get().autoNudgeEnabled; }
    /// Whether a pass may go on. It stops the loop when the permission has gone.
    [[nodiscard]] bool mayContinue();
    void schedulePass(Seconds delay);

    void applyMonitorSnapshot(const std::string& reason);
    [[nodiscard]] std::optional<BackgroundScanPlan> planBackgroundScan(const WiFiStatusModel& status,
                                                                       const std::string& reason);
    void startPlannedScan(const BackgroundScanPlan& plan);
    void finishBackgroundScan(const SnapshotResult& result, const BackgroundScanPlan& plan);

    RoamContext& context_;
    Parts parts_;
    std::optional<Date> autoMonitorStartedAt_;
    platform::Timer autoMonitorTask_;
};

} // namespace parvex::wifi
