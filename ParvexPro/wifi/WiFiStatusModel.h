#pragma once

#include "libs/foundation/Time.h"
#include "platform/api/WiFiRadio.h"

namespace parvex::wifi {

/// What stands in the line of the best alternative while there is none.
namespace words {
inline constexpr char checking[] = "Checking...";
inline constexpr char notApplicable[] = "N/A";
inline constexpr char unavailable[] = "Unavailable";
inline constexpr char scanUnavailable[] = "Scan unavailable";
inline constexpr char permissionNeeded[] = "Permission needed";
} // namespace words

struct WiFiChannelModel {
    int number = 0;
    std::string band;
    std::string width;

    bool operator==(const WiFiChannelModel&) const = default;
};

/// An access point of a remembered network.
struct WiFiRoamCandidate {
    std::string ssid;
    std::optional<std::string> bssid;
    int rssi = 0;
    std::optional<WiFiChannelModel> channel;
    bool isCurrentSSID = false;
    bool isCurrentBSSID = false;

    [[nodiscard]] std::string candidateKey() const { return ssid + "|" + bssid.value_or("unknown"); }

    bool operator==(const WiFiRoamCandidate&) const = default;
};

/// What the menu shows.
struct WiFiStatusModel {
    /// Whether the snapshot found an interface, and if not, whether the service that manages them is running.
    enum class Radio { present, noInterface, noNetworkService };

    std::optional<std::string> ssid;
    std::optional<std::string> bssid;
    std::optional<int> rssi;
    std::optional<WiFiChannelModel> channel;
    std::size_t rememberedNetworkCount = 0;
    std::size_t visibleRememberedNetworkCount = 0;
    std::vector<WiFiRoamCandidate> trackedNetworks;
    std::optional<WiFiRoamCandidate> bestSwitchCandidate;
    std::string bestSwitchCandidateDetail = words::checking;
    std::string detail = "Wi-Fi status unavailable";
    std::optional<Date> updatedAt;
    Radio radio = Radio::present;

    [[nodiscard]] bool hasCurrentData() const { return ssid || bssid || rssi || channel; }
    /// The current access point as the candidate that it becomes once it is left, when enough is known of it.
    [[nodiscard]] std::optional<WiFiRoamCandidate> departingCandidate() const;

    bool operator==(const WiFiStatusModel&) const = default;
};

[[nodiscard]] std::optional<WiFiChannelModel> makeChannelModel(const std::optional<platform::WiFiChannel>& channel);

/// One line of at most 160 characters: a network's name is anybody's text.
[[nodiscard]] std::string menuText(const std::optional<std::string>& text, std::string_view fallback);

[[nodiscard]] std::string localizedStatusWord(std::string_view text);
/// "Office (a4:2b:8c:11:22:33, 62%, 5 GHz)".
[[nodiscard]] std::string currentNetworkLabel(const WiFiStatusModel& status);
[[nodiscard]] std::string candidateLabel(const WiFiRoamCandidate& candidate);

} // namespace parvex::wifi
