#pragma once

#include "libs/audio-mixer/AudioMixerRules.h"

namespace parvex::audio {

struct AudioMixerDisplay {
    enum class Include { playingOnly, recentlyControlled };

    /// Apps audible now, then those audible within the window, then, when wanted, the muted ones, those with a changed
    /// volume and those with a rule at 100%; by name within each group.
    [[nodiscard]] static std::vector<AudioMixerRow> rows(std::span<const AudioLiveApp> liveApps,
                                                         const AudioMixerRules& rules, Include include, Date now,
                                                         Seconds recentWindow);
};

} // namespace parvex::audio
