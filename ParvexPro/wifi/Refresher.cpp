#include "ParvexPro/wifi/Refresher.h"

namespace parvex::wifi {

namespace {

using Settings = WiFiRoamSettings;

constexpr char menuOpenedReason[] = "menu opened";

} // namespace

void Refresher::refresh(const std::string& reason, Scan scan) {
    permission_.refreshLocationServicesEnabled(LocationPermission::Refresh::cached);
    if (!permission_.isAuthorized()) {
        context_.isScanning.set(false);
        publisher_.applyPermissionNeededStatus(reason);
        return;
    }
    const bool startScan = scan != Scan::none && beginRefreshScan(reason, scan);
    takeSnapshot(reason, startScan ? Scan::now : Scan::none, nullptr);
}

void Refresher::menuWillOpen() {
    const Date now = context_.scheduler.now();
    const auto& best = context_.status.get().bestSwitchCandidate;
    if (const auto cause = permission_.isAuthorized() ? menuOpenScanCause(now) : std::nullopt) {
        context_.log.logVerbose({"menu-open-scan-" + *cause, 30s},
                                "menu opened requesting scan cause={} candidate={{{}}}", *cause,
                                candidateLogDescription(best));
        refresh(menuOpenedReason, Scan::afterCooldown);
        return;
    }
    const auto lastUsefulScanAt = publisher_.lastUsefulScanAt();
    context_.log.logVerbose(
        {best ? "menu-open-current-refresh-" + best->candidateKey() : "menu-open-current-refresh-none", 30s},
        "menu opened current refresh only cause={} scanAge={} staleAfter={}s candidate={{{}}}",
        permission_.isAuthorized() ? "alternative-available" : "location-permission-needed",
        lastUsefulScanAt ? fmt::format("{}s", logSeconds(now - *lastUsefulScanAt)) : "unknown",
        logSeconds(context_.time(&Settings::menuOpenCandidateStaleSeconds)), candidateLogDescription(best));
    refresh(menuOpenedReason, Scan::none);
}

std::optional<std::string> Refresher::menuOpenScanCause(Date now) const {
    if (!context_.status.get().bestSwitchCandidate) {
        return "alternative-missing";
    }
    const auto lastUsefulScanAt = publisher_.lastUsefulScanAt();
    if (!lastUsefulScanAt) {
        return "scan-age-unknown";
    }
    if (const Seconds age = now - *lastUsefulScanAt; age >= context_.time(&Settings::menuOpenCandidateStaleSeconds)) {
        return fmt::format("alternative-stale age={}s", logSeconds(age));
    }
    return std::nullopt;
}

bool Refresher::beginRefreshScan(const std::string& reason, Scan scan) {
    if (context_.isScanning.get()) {
        context_.log.logVerbose({"scan-busy-refresh-" + reason, 30s},
                                "scan skipped reason=\"{}\" source=refresh cause=already-scanning", reason);
        return false;
    }
    const Date now = context_.scheduler.now();
    const Seconds interval = context_.time(&Settings::minimumScanIntervalSeconds);
    if (const auto wait = remaining(interval, now); wait && scan == Scan::afterCooldown) {
        context_.log.logVerbose(
            {"scan-throttled-refresh-" + reason, 30s},
            "scan skipped reason=\"{}\" source=refresh cause=cooldown throttleRemaining={}s requiredInterval={}s",
            reason, logSeconds(*wait), logSeconds(interval));
        return false;
    }
    markScanStarted(now);
    context_.lastEventDescription.set("Scanning Wi-Fi");
    context_.log.logEvent("scan started reason=\"{}\" source=refresh", reason);
    return true;
}

bool Refresher::beginBackgroundScan(const std::string& reason, Date now, Seconds requiredInterval) {
    if (context_.isScanning.get()) {
        context_.log.logVerbose({"scan-busy-background-" + reason, 30s},
                                "scan skipped reason=\"{}\" source=background cause=already-scanning", reason);
        return false;
    }
    const Seconds minimum = context_.time(&Settings::minimumScanIntervalSeconds);
    const Seconds required = std::max(minimum, limitedToADay(requiredInterval, minimum));
    if (const auto wait = remaining(required, now)) {
        context_.log.logVerbose({"scan-throttled-" + reason, 60s},
                                "scan skipped reason=\"{}\" throttleRemaining={}s requiredInterval={}s", reason,
                                logSeconds(*wait), logSeconds(required));
        return false;
    }
    markScanStarted(now);
    context_.log.logEvent("scan started reason=\"{}\" source=background", reason);
    return true;
}

std::optional<Seconds> Refresher::remaining(Seconds interval, Date now) const {
    const Seconds wait = lastScanAt_ ? interval - (now - *lastScanAt_) : 0s;
    return wait > 0s ? std::optional(wait) : std::nullopt;
}

void Refresher::markScanStarted(Date now) {
    lastScanAt_ = now;
    context_.isScanning.set(true);
}

void Refresher::takeSnapshot(const std::string& reason, Scan scan, Completion completion) {
    const Settings& settings = context_.settings.get();
    const SnapshotRequest request{
        .includeScan = scan != Scan::none,
        .ignoredCandidateKeys = alternatives_.activeFailedCandidateKeys(),
        .trackedNetworkLimit = settings.trackedNetworkLimit,
        // Someone who is looking at the menu does not wait for a second try.
        .emptyScanRetryDelay = reason == menuOpenedReason ? 0s : settings.emptyScanRetryDelay(),
    };
    context_.scheduler.background(
        [radio = radio_, request] { return radio.scanNetworks(request); },
        lifetime_.guard([this, reason, completion = std::move(completion)](const SnapshotResult& result) {
            if (result.includedScan) {
                context_.isScanning.set(false);
            }
            publisher_.applyRefreshResult(result, reason);
            if (completion) {
                completion(result);
            }
        }));
}

} // namespace parvex::wifi
