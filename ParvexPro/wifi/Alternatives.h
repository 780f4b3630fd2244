#pragma once

#include "ParvexPro/wifi/RoamContext.h"

#include <set>

namespace parvex::wifi {

/// What is known of other access points between two scans: those seen last, the one just left, and those that could
/// not be joined.
class Alternatives {
public:
    explicit Alternatives(RoamContext& context) : context_(context) {}

    /// Gives a status without a useful scan the candidates of the published one, less the access point now in use
    /// and plus the one that was left.
    [[nodiscard]] WiFiStatusModel carryOverAlternatives(WiFiStatusModel status);

    void markCandidateFailed(const WiFiRoamCandidate& candidate, const std::string& reason);
    /// The access points that are still left aside. The others are forgotten here, and only here.
    [[nodiscard]] std::set<std::string> activeFailedCandidateKeys();

    /// The way back after a switch, until a scan knows better.
    std::optional<WiFiRoamCandidate> recentlyLeftCandidate;

private:
    struct FailedCandidateAttempt {
        Date retryUntil;
        std::string reason;
    };

    [[nodiscard]] std::optional<WiFiRoamCandidate> departedCurrentCandidate(const WiFiStatusModel& status) const;

    RoamContext& context_;
    std::map<std::string, FailedCandidateAttempt> failedCandidateAttempts_;
};

} // namespace parvex::wifi
