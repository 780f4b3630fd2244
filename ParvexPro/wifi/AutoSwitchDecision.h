#pragma once

#include "ParvexPro/wifi/RoamContext.h"

namespace parvex::wifi {

struct PendingCandidate {
    std::string pendingCandidateID;
    Date pendingConditionStartedAt;
};

struct AutoSwitchDecision {
    enum class Step { none, reset, startWatching, keepWatching, switchNow };

    Step step = Step::none;
    const char* resetReason = "";
    Seconds stableFor{};
};

inline constexpr char missingDataReason[] = "missing current Wi-Fi data";
inline constexpr char notWeakReason[] = "current RSSI is not weak";

/// A switch needs a weak signal, a clearly stronger alternative, and that same alternative for some time.
[[nodiscard]] AutoSwitchDecision decideAutoSwitch(const WiFiRoamSettings& settings, const WiFiStatusModel& status,
                                                  const std::optional<PendingCandidate>& pending, Date now);

/// Remembers the alternative that is being watched, and tells of each decision.
class AutoSwitchWatch {
public:
    explicit AutoSwitchWatch(RoamContext& context) : context_(context) {}

    /// The candidate to switch to now, if any.
    [[nodiscard]] std::optional<WiFiRoamCandidate> evaluateAutoSwitch(const WiFiStatusModel& status,
                                                                      const std::string& reason);

    void resetPendingCandidate(const std::string& reason);
    /// The same without a log line.
    void forget() { pending_.reset(); }

private:
    RoamContext& context_;
    std::optional<PendingCandidate> pending_;
};

} // namespace parvex::wifi
