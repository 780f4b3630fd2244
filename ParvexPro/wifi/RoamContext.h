#pragma once

#include "ParvexPro/wifi/WiFiLog.h"

namespace parvex::wifi {

/// What the parts of `WiFiRoamController` share: its published state, the time and the log. Main thread only.
struct RoamContext {
    platform::Scheduler& scheduler;
    WiFiLog& log;

    Published<WiFiRoamSettings> settings;
    Published<WiFiStatusModel> status{};
    Published<bool> isScanning{};
    Published<bool> isReconnectInProgress{};
    Published<std::string> lastEventDescription{"Idle"};

    [[nodiscard]] Seconds time(Seconds WiFiRoamSettings::* setting) const { return settings.get().limited(setting); }
};

/// A scan that the monitor would like, if the last one is old enough.
struct BackgroundScanPlan {
    std::string reason;
    bool evaluateAfterScan = false;
    Seconds requiredInterval{};
    std::optional<std::string> signalDropBSSID;
};

} // namespace parvex::wifi
