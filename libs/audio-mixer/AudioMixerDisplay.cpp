#include "libs/audio-mixer/AudioMixerDisplay.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::audio {

namespace {

using Section = AudioMixerRow::Section;

enum class Rank { audible, recentlyAudible, muted, changed, unchanged };

Rank rankOf(const AudioMixerRow& row) {
    if (row.section == Section::currentlyPlaying) {
        return row.isAudible ? Rank::audible : Rank::recentlyAudible;
    }
    if (row.muted) {
        return Rank::muted;
    }
    return row.volume == defaultVolume ? Rank::unchanged : Rank::changed;
}

bool comesBefore(const AudioMixerRow& left, const AudioMixerRow& right) {
    if (rankOf(left) != rankOf(right)) {
        return rankOf(left) < rankOf(right);
    }
    return std::is_lt(text::collate(left.displayName, right.displayName, text::Collation::caseInsensitive));
}

} // namespace

std::vector<AudioMixerRow> AudioMixerDisplay::rows(std::span<const AudioLiveApp> liveApps, const AudioMixerRules& rules,
                                                   Include include, Date now, Seconds recentWindow) {
    std::map<AudioAppID, AudioMixerRow> rowsByApp;
    for (const AudioLiveApp& app : liveApps) {
        const bool isActive = app.isAudible || (app.lastAudibleAt && now - *app.lastAudibleAt <= recentWindow);
        rowsByApp.try_emplace(
            app.appID, AudioMixerRow{.appID = app.appID,
                                     .displayName = app.displayName,
                                     .isAudible = app.isAudible,
                                     .section = isActive ? Section::currentlyPlaying : Section::recentlyControlled});
    }
    for (const AudioAppRule& rule : rules.rules) {
        const AudioMixerRow withoutLiveApp{
            .appID = rule.appID(), .displayName = rule.displayName, .section = Section::recentlyControlled};
        AudioMixerRow& row = rowsByApp.try_emplace(withoutLiveApp.appID, withoutLiveApp).first->second;
        if (!std::exchange(row.isControlled, true)) {
            row.volume = rule.volume;
            row.muted = rule.muted;
        }
    }

    std::vector<AudioMixerRow> shown;
    for (auto& [appID, row] : rowsByApp) {
        if (row.section == Section::currentlyPlaying || (row.isControlled && include == Include::recentlyControlled)) {
            shown.push_back(std::move(row));
        }
    }
    std::ranges::stable_sort(shown, comesBefore);
    return shown;
}

} // namespace parvex::audio
