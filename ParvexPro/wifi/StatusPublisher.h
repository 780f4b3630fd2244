#pragma once

#include "ParvexPro/wifi/Alternatives.h"
#include "ParvexPro/wifi/AutoSwitchDecision.h"
#include "ParvexPro/wifi/LocationPermission.h"
#include "ParvexPro/wifi/RadioWork.h"
#include "ParvexPro/wifi/SignalDropTracker.h"

namespace parvex::wifi {

/// Turns a snapshot of the radio, or the lack of permission to take one, into the published status.
class StatusPublisher {
public:
    StatusPublisher(RoamContext& context, const LocationPermission& permission, Alternatives& alternatives,
                    AutoSwitchWatch& watch, SignalDropTracker& drops)
        : context_(context), permission_(permission), alternatives_(alternatives), watch_(watch), drops_(drops) {}

    void applyRefreshResult(const SnapshotResult& result, const std::string& reason);
    void applyPermissionNeededStatus(const std::string& reason);
    /// Ends what was being watched, since nothing more can be seen of it.
    void resetForMissingPermission();

    [[nodiscard]] std::optional<Date> lastUsefulScanAt() const { return lastUsefulScanAt_; }

private:
    void logSnapshotApplied(const WiFiStatusModel& previous, const SnapshotResult& result, const std::string& reason);
    void describeLastEvent(const SnapshotResult& result, const std::string& reason);

    RoamContext& context_;
    const LocationPermission& permission_;
    Alternatives& alternatives_;
    AutoSwitchWatch& watch_;
    SignalDropTracker& drops_;
    std::optional<Date> lastUsefulScanAt_;
};

} // namespace parvex::wifi
