#pragma once

#include "ParvexPro/wifi/RoamContext.h"

namespace parvex::wifi {

/// Notices a sudden, lasting drop of the signal between two regular scans, and asks for an early one.
class SignalDropTracker {
public:
    explicit SignalDropTracker(RoamContext& context) : context_(context) {}

    /// Takes one sample. A drop that is ready gives its plan at every pass until `scanDidStart`.
    [[nodiscard]] std::optional<BackgroundScanPlan> trackSignalDrop(const WiFiStatusModel& status, int rssi,
                                                                    const std::string& reason, Date now);
    /// Starts the access point's cooldown.
    void scanDidStart(const std::string& bssid);
    void resetPendingSignalDropScan(const std::string& reason);

private:
    struct SignalStrengthSample {
        std::string bssid;
        int strengthPercent = 0;
        Date observedAt;
    };

    struct PendingSignalDropScan {
        std::string bssid;
        Date startedAt;
        int baselinePercent = 0;
        int thresholdPercent = 0;
        Seconds requiredStableSeconds{};
    };

    void prune(Date now);
    void lookForDrop(const SignalStrengthSample& sample);
    /// True when the pending drop has lasted long enough for a scan.
    [[nodiscard]] bool followDrop(const SignalStrengthSample& sample);
    [[nodiscard]] std::optional<Seconds> remainingCooldown(const SignalStrengthSample& sample) const;

    RoamContext& context_;
    std::vector<SignalStrengthSample> signalStrengthSamples_; ///< oldest first
    std::optional<PendingSignalDropScan> pendingSignalDropScan_;
    std::map<std::string, Date> lastSignalDropScanAtByBSSID_;
};

} // namespace parvex::wifi
