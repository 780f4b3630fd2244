#pragma once

#include "libs/shared-core/StoredSettings.h"

namespace parvex::audio {

struct AudioMixerSettings {
    static constexpr std::string_view defaultsKey = "parvexPro.audioMixer.settings.v1";
    static constexpr std::string_view didChangeNotification = "ParvexProAudioMixerSettingsDidChange";

    bool isEnabled = false;
    bool showInMenuBar = true;
    bool showRecentlyControlled = true;

    bool operator==(const AudioMixerSettings&) const = default;

    static void members(auto& member) {
        member("isEnabled", &AudioMixerSettings::isEnabled);
        member("showInMenuBar", &AudioMixerSettings::showInMenuBar);
        member("showRecentlyControlled", &AudioMixerSettings::showRecentlyControlled);
    }
};

} // namespace parvex::audio
