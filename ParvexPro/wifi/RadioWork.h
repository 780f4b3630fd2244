#pragma once

#include "ParvexPro/wifi/WiFiLog.h"

#include <set>

namespace parvex::wifi {

struct SnapshotRequest {
    bool includeScan = false;
    std::set<std::string> ignoredCandidateKeys;
    int trackedNetworkLimit = 1;
    Seconds emptyScanRetryDelay{}; ///< 0 accepts an empty scan
};

struct SnapshotResult {
    WiFiStatusModel status;
    bool includedScan = false;              ///< as asked, also when no scan could run
    std::optional<std::string> scanMessage; ///< why the scan failed
    std::optional<std::size_t> scanNetworkCount;
    int scanAttemptCount = 0;
    std::size_t ignoredCandidateKeyCount = 0;

    [[nodiscard]] bool foundNetworks() const { return !scanMessage && scanNetworkCount > 0U; }
};

struct ReconnectResult {
    bool succeeded = false;
    std::string message;
};

/// The work that blocks on the radio. It knows no controller, so a background job takes a copy and may end after the
/// controller has gone.
class RadioWork {
public:
    RadioWork(platform::WiFiRadio& radio, platform::Scheduler& scheduler, std::shared_ptr<EventLog> log)
        : radio_(radio), scheduler_(scheduler), log_(std::move(log)) {}

    [[nodiscard]] SnapshotResult scanNetworks(const SnapshotRequest& request) const;
    [[nodiscard]] ReconnectResult reconnect(const WiFiRoamCandidate& candidate) const;

private:
    /// Counts its attempts and networks in the result as it goes, since either scan may throw.
    [[nodiscard]] std::vector<platform::WiFiNetwork> scanRetryingOnce(Seconds delay, SnapshotResult& result) const;
    [[nodiscard]] ReconnectResult join(const platform::WiFiNetwork& network, const WiFiRoamCandidate& candidate) const;
    [[nodiscard]] std::string currentSummary() const;

    platform::WiFiRadio& radio_;
    platform::Scheduler& scheduler_;
    std::shared_ptr<EventLog> log_;
};

/// The name of the candidate's network in the line of the last event.
[[nodiscard]] std::string displayName(const WiFiRoamCandidate& candidate);

} // namespace parvex::wifi
