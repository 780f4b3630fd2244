#pragma once

#include "ParvexPro/wifi/WiFiStatusModel.h"

#include <span>

namespace parvex::wifi {

// The pieces of the Wi-Fi log's lines. Any thread.

/// In double quotes, escaped and at most 240 characters; nil for an absent value.
[[nodiscard]] std::string logQuoted(const std::optional<std::string>& value);
/// The nearest whole second, never negative.
[[nodiscard]] int logSeconds(Seconds time);

/// "none" for an absent candidate.
[[nodiscard]] std::string candidateLogDescription(const std::optional<WiFiRoamCandidate>& candidate);
[[nodiscard]] std::string switchCandidateLogDescription(const WiFiRoamCandidate& candidate);
[[nodiscard]] std::string statusLogDescription(const WiFiStatusModel& status);
[[nodiscard]] std::string networkLogSummary(const platform::WiFiNetwork& network);
[[nodiscard]] std::string networkLogDetail(const platform::WiFiNetwork& network);
[[nodiscard]] std::string visibleNetworksLogList(std::vector<platform::WiFiNetwork> networks);
[[nodiscard]] std::string errorLogDescription(const platform::WiFiError& error);

/// The number, or nil.
[[nodiscard]] std::string logNumber(const auto& number) {
    return number ? std::to_string(*number) : "nil";
}

} // namespace parvex::wifi
