#include "ParvexPro/wifi/WiFiStatusModel.h"

#include "ParvexPro/wifi/WiFiRoamSettings.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

#include <fmt/format.h>

namespace parvex::wifi {

namespace {

constexpr int menuTextLimit = 160;

const char* bandName(platform::WiFiChannel::Band band) {
    using enum platform::WiFiChannel::Band;
    switch (band) {
    case ghz2: return "2.4 GHz";
    case ghz5: return "5 GHz";
    case ghz6: return "6 GHz";
    default: return "unknown";
    }
}

const char* widthName(int megahertz) {
    switch (megahertz) {
    case 20: return "20 MHz";
    case 40: return "40 MHz";
    case 80: return "80 MHz";
    case 160: return "160 MHz";
    default: return "unknown";
    }
}

} // namespace

std::optional<WiFiRoamCandidate> WiFiStatusModel::departingCandidate() const {
    if (!ssid || !bssid || !rssi) {
        return std::nullopt;
    }
    return WiFiRoamCandidate{*ssid, bssid, *rssi, channel};
}

std::optional<WiFiChannelModel> makeChannelModel(const std::optional<platform::WiFiChannel>& channel) {
    if (!channel) {
        return std::nullopt;
    }
    return WiFiChannelModel{channel->number, bandName(channel->band), widthName(channel->widthMegahertz)};
}

std::string menuText(const std::optional<std::string>& text, std::string_view fallback) {
    return sanitizedSingleLine(text.value_or(""), menuTextLimit, fallback);
}

std::string localizedStatusWord(std::string_view text) {
    using namespace words;
    for (const std::string_view word : {checking, notApplicable, unavailable, scanUnavailable, permissionNeeded}) {
        if (text == word) {
            return localizedString(word);
        }
    }
    return std::string(text);
}

std::string currentNetworkLabel(const WiFiStatusModel& status) {
    if (!status.hasCurrentData()) {
        return localizedString(words::unavailable);
    }
    std::vector<std::string> parts;
    if (status.bssid) {
        parts.push_back(menuText(status.bssid, localizedString(words::unavailable)));
    }
    if (status.rssi) {
        parts.push_back(fmt::format("{}%", signalStrengthPercent(*status.rssi)));
    }
    if (status.channel) {
        parts.push_back(status.channel->band);
    }
    const std::string name = menuText(status.ssid, localizedString("SSID unavailable"));
    return parts.empty() ? name : fmt::format("{} ({})", name, text::joined(parts, ", "));
}

std::string candidateLabel(const WiFiRoamCandidate& candidate) {
    return currentNetworkLabel({candidate.ssid, candidate.bssid, candidate.rssi, candidate.channel});
}

} // namespace parvex::wifi
