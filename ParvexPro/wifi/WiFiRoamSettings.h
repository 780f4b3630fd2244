#pragma once

#include "platform/api/Defaults.h"

namespace parvex::wifi {

/// The thresholds and times of automatic switching. Only the first two are the user's; no one changes the others.
struct WiFiRoamSettings {
    bool autoNudgeEnabled = false;
    int weakRSSIThreshold = -75;
    int strongerAPDelta = 12;
    Seconds stableConditionSeconds = 15s;
    Seconds scanIntervalSeconds = 5s;
    Seconds minimumScanIntervalSeconds = 60s;
    Seconds weakSignalScanIntervalSeconds = 180s;
    Seconds healthySignalScanIntervalSeconds = 900s;
    Seconds missingSignalScanIntervalSeconds = 300s;
    Seconds emptyScanRetryDelaySeconds = 3s;
    Seconds menuOpenCandidateStaleSeconds = 300s;
    Seconds signalDropSampleWindowSeconds = 30s;
    int signalDropBaselinePercent = 25;
    int signalDropPreviousPollPercent = 20;
    int signalDropHugePercent = 35;
    Seconds signalDropNormalStableSeconds = 20s;
    Seconds signalDropHugeStableSeconds = 10s;
    int signalDropRecoveryPercent = 10;
    int signalDropThresholdMarginPercent = 10;
    int signalDropThresholdMaximumPercent = 85;
    Seconds signalDropScanMinimumIntervalSeconds = 60s;
    Seconds signalDropScanCooldownSeconds = 120s;
    int trackedNetworkLimit = 8;
    Seconds failedNetworkRetrySeconds = 600s;

    /// One of the times, within 0 and a day; the built-in one in place of a value that is not finite.
    [[nodiscard]] Seconds limited(Seconds WiFiRoamSettings::* time) const;
    /// Likewise, and at most 30 s.
    [[nodiscard]] Seconds emptyScanRetryDelay() const;

    bool operator==(const WiFiRoamSettings&) const = default;
};

/// The range of the weak-signal slider.
inline constexpr int minimumThresholdPercent = 20;
inline constexpr int maximumThresholdPercent = 70;

[[nodiscard]] int signalStrengthPercent(std::int64_t rssi);
[[nodiscard]] int weakRSSIThreshold(int percent);
[[nodiscard]] Seconds limitedToADay(Seconds time, Seconds fallback);

/// The settings that outlast the process.
class StoredRoamSettings {
public:
    StoredRoamSettings(platform::Defaults& defaults, const std::string& bundleIdentifier)
        : defaults_(defaults), prefix_(bundleIdentifier) {}

    /// Switching stays off until the user has turned it on once. What was read is written back normalized.
    [[nodiscard]] WiFiRoamSettings loadRoamSettings();
    void saveAutoNudgeEnabled(bool isEnabled);
    void saveWeakRSSIThreshold(int rssi);
    [[nodiscard]] bool isVerbose() const;

private:
    [[nodiscard]] std::string autoNudgeEnabledKey() const { return prefix_ + ".WiFiRoam.autoNudgeEnabled"; }
    [[nodiscard]] std::string autoNudgeUserConfiguredKey() const {
        return prefix_ + ".WiFiRoam.autoNudgeUserConfigured";
    }
    [[nodiscard]] std::string weakRSSIThresholdKey() const { return prefix_ + ".WiFiRoam.weakRSSIThreshold"; }
    [[nodiscard]] std::string verboseDiagnosticsKey() const { return prefix_ + ".WiFiRoam.verboseDiagnostics"; }

    platform::Defaults& defaults_;
    std::string prefix_;
};

} // namespace parvex::wifi
