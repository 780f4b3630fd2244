#include "ParvexPro/wifi/LogDescriptions.h"

#include "ParvexPro/wifi/WiFiRoamSettings.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::wifi {

namespace {

using platform::WiFiNetwork;

constexpr std::size_t quotedCharacterLimit = 240;
constexpr std::size_t listedNetworkLimit = 8;
constexpr double longestLoggedTime = 999'999'999;

std::string escaped(char32_t scalar) {
    switch (scalar) {
    case U'\t': return "\\t";
    case U'\n': return "\\n";
    case U'\r': return "\\r";
    case U'"': return "\\\"";
    case U'\\': return "\\\\";
    default:
        return text::isControlOrNewline(scalar) ? fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(scalar))
                                                : text::fromScalars({&scalar, 1});
    }
}

std::string quotedBand(const std::optional<WiFiChannelModel>& channel) {
    return logQuoted(channel ? std::optional(channel->band) : std::nullopt);
}

std::string accessPointDescription(const std::optional<std::string>& ssid, const std::optional<std::string>& bssid,
                                   int rssi, const std::optional<WiFiChannelModel>& channel) {
    return fmt::format("ssid={} bssid={} rssi={} strength={}% channel={}", logQuoted(ssid), logQuoted(bssid), rssi,
                       signalStrengthPercent(rssi), quotedBand(channel));
}

} // namespace

std::string logQuoted(const std::optional<std::string>& value) {
    if (!value) {
        return "nil";
    }
    // Counting characters is costly, and a text has no more of them than bytes.
    const auto isLongerThan = [](std::string_view piece, std::size_t limit) {
        return piece.size() > limit && text::characterCount(piece) > limit;
    };
    std::string body;
    for (const char32_t scalar : text::scalars(*value)) {
        std::string longer = body + escaped(scalar);
        if (isLongerThan(body, quotedCharacterLimit - 1) || isLongerThan(longer, quotedCharacterLimit)) {
            body += "...(truncated)";
            break;
        }
        body = std::move(longer);
    }
    return '"' + body + '"';
}

int logSeconds(Seconds time) {
    return std::isfinite(time.count()) ? rounded(clamped(time.count(), 0.0, longestLoggedTime)) : 0;
}

std::string candidateLogDescription(const std::optional<WiFiRoamCandidate>& candidate) {
    return candidate ? accessPointDescription(candidate->ssid, candidate->bssid, candidate->rssi, candidate->channel)
                     : "none";
}

std::string switchCandidateLogDescription(const WiFiRoamCandidate& candidate) {
    return fmt::format("{} storedCurrentSSID={} storedCurrentBSSID={}", candidateLogDescription(candidate),
                       candidate.isCurrentSSID, candidate.isCurrentBSSID);
}

std::string statusLogDescription(const WiFiStatusModel& status) {
    return fmt::format(
        "ssid={} bssid={} rssi={} remembered={} tracked={} candidate={{{}}} candidateDetail={} detail={}",
        logQuoted(status.ssid), logQuoted(status.bssid), logNumber(status.rssi), status.rememberedNetworkCount,
        status.trackedNetworks.size(), candidateLogDescription(status.bestSwitchCandidate),
        logQuoted(status.bestSwitchCandidateDetail), logQuoted(status.detail));
}

std::string networkLogSummary(const WiFiNetwork& network) {
    return fmt::format("ssid={} bssid={} rssi={} channel={}", logQuoted(network.ssid), logQuoted(network.bssid),
                       network.rssi != 0 ? std::to_string(network.rssi) : "nil",
                       quotedBand(makeChannelModel(network.channel)));
}

std::string networkLogDetail(const WiFiNetwork& network) {
    return accessPointDescription(network.ssid, network.bssid, network.rssi, makeChannelModel(network.channel));
}

std::string visibleNetworksLogList(std::vector<WiFiNetwork> networks) {
    std::ranges::stable_sort(networks, {},
                             [](const auto& network) { return std::pair(-network.rssi, network.bssid.value_or("")); });
    std::vector<std::string> pieces;
    for (const WiFiNetwork& network : networks) {
        if (pieces.size() == listedNetworkLimit) {
            pieces.emplace_back("...");
            break;
        }
        pieces.push_back("{" + networkLogDetail(network) + "}");
    }
    return text::joined(pieces, ", ");
}

std::string errorLogDescription(const platform::WiFiError& error) {
    std::string description =
        fmt::format("domain={} code={} description={}", logQuoted(error.domain), error.code, logQuoted(error.what()));
    if (error.failureReason) {
        description += " reason=" + logQuoted(error.failureReason);
    }
    if (const auto suggestion = error.recoverySuggestion()) {
        description += " suggestion=" + logQuoted(suggestion);
    }
    return description;
}

} // namespace parvex::wifi
