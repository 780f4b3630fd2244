#include "libs/audio-mixer/AudioAppGrouping.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::audio {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

constexpr std::string_view helperMark = ".helper";

constexpr Row helperParents[] = {
    {"com.microsoft.edgemac.helper", "com.microsoft.edgemac"},
};

constexpr Row knownNames[] = {
    {"com.apple.Safari", "Safari"},
    {"com.google.Chrome", "Google Chrome"},
    {"com.google.Chrome.canary", "Google Chrome Canary"},
    {"com.microsoft.edgemac", "Microsoft Edge"},
    {"org.mozilla.firefox", "Firefox"},
    {"com.spotify.client", "Spotify"},
    {"com.hnc.Discord", "Discord"},
    {"com.tinyspeck.slackmacgap", "Slack"},
    {"us.zoom.xos", "Zoom"},
    {"com.microsoft.teams", "Microsoft Teams"},
    {"com.microsoft.teams2", "Microsoft Teams"},
    {"org.videolan.vlc", "VLC"},
    {"com.apple.Music", "Music"},
    {"com.apple.QuickTimePlayerX", "QuickTime Player"},
};

std::string lookUp(std::span<const Row> table, std::string_view key, std::string_view fallback) {
    const auto row = std::ranges::find(table, key, &Row::first);
    return std::string(row != table.end() ? row->second : fallback);
}

} // namespace

bool AudioAppGrouping::isHelperProcess(std::string_view bundleIdentifier) {
    const std::string lower = text::lowercased(bundleIdentifier);
    return text::contains(lower, helperMark) || text::contains(lower, ".webcontent") ||
           text::contains(lower, "com.apple.webkit") || lower.ends_with(".gpu");
}

std::string AudioAppGrouping::parentBundleIdentifier(std::string_view bundleIdentifier) {
    // Byte by byte, since lower-casing the whole text could move the place of the cut.
    const auto lower = [](char byte) {
        return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    };
    const auto mark = std::ranges::search(bundleIdentifier, helperMark, {}, lower);
    return lookUp(helperParents, bundleIdentifier, {bundleIdentifier.begin(), mark.begin()});
}

std::optional<std::string> AudioAppGrouping::groupedBundleIdentifier(const AudioProcessIdentity& process) {
    const auto& own = process.bundleIdentifier;
    const auto& responsible = process.responsibleBundleIdentifier;
    if ((!own || isHelperProcess(*own)) && responsible && !isHelperProcess(*responsible)) {
        return responsible;
    }
    return own ? std::optional(parentBundleIdentifier(*own)) : std::nullopt;
}

AudioAppGrouping::Identity AudioAppGrouping::appIdentity(const AudioProcessIdentity& process) {
    const auto grouped = groupedBundleIdentifier(process);
    return {AudioAppID::normalized(grouped, process.executablePath),
            knownDisplayName(grouped.value_or(""), process.processName)};
}

std::string AudioAppGrouping::knownDisplayName(std::string_view bundleIdentifier, std::string_view fallback) {
    return lookUp(knownNames, bundleIdentifier, fallback);
}

} // namespace parvex::audio
