#pragma once

#include "ParvexPro/wifi/StatusPublisher.h"

namespace parvex::wifi {

enum class Scan {
    none,
    afterCooldown, ///< unless the last one is too recent
    now,           ///< unless one is running
};

/// Takes snapshots off the main thread and applies them. Scans disturb the connection, so all of them pass through
/// here, one at a time and spaced out.
class Refresher {
public:
    using Completion = std::function<void(const SnapshotResult&)>;

    Refresher(RoamContext& context, RadioWork radio, LocationPermission& permission, Alternatives& alternatives,
              StatusPublisher& publisher)
        : context_(context),
          radio_(std::move(radio)),
          permission_(permission),
          alternatives_(alternatives),
          publisher_(publisher) {}

    void refresh(const std::string& reason, Scan scan);
    /// Scans only when no fresh alternative is known.
    void menuWillOpen();

    /// The gate of the monitor's scans. After true, the caller must take a snapshot with a scan.
    [[nodiscard]] bool beginBackgroundScan(const std::string& reason, Date now, Seconds requiredInterval);
    /// The completion runs once the result is published, and not at all when the controller has gone.
    void takeSnapshot(const std::string& reason, Scan scan, Completion completion);

private:
    [[nodiscard]] std::optional<std::string> menuOpenScanCause(Date now) const;
    [[nodiscard]] bool beginRefreshScan(const std::string& reason, Scan scan);
    /// What is left of the interval since the last scan began.
    [[nodiscard]] std::optional<Seconds> remaining(Seconds interval, Date now) const;
    void markScanStarted(Date now);

    RoamContext& context_;
    RadioWork radio_;
    LocationPermission& permission_;
    Alternatives& alternatives_;
    StatusPublisher& publisher_;
    std::optional<Date> lastScanAt_;
    Lifetime lifetime_;
};

} // namespace parvex::wifi
