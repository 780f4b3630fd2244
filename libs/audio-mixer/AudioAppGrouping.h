#pragma once

#include "libs/audio-mixer/AudioMixerModel.h"

namespace parvex::audio {

struct AudioProcessIdentity {
    std::string processName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> responsibleBundleIdentifier;
    std::optional<std::string> executablePath;

    bool operator==(const AudioProcessIdentity&) const = default;
};

/// Folds the helper processes that browsers and chat apps play sound from into the app that owns them.
struct AudioAppGrouping {
    struct Identity {
        AudioAppID appID;
        std::string displayName;
    };

    [[nodiscard]] static bool isHelperProcess(std::string_view bundleIdentifier);
    [[nodiscard]] static std::string parentBundleIdentifier(std::string_view bundleIdentifier);
    [[nodiscard]] static std::optional<std::string> groupedBundleIdentifier(const AudioProcessIdentity& process);
    [[nodiscard]] static Identity appIdentity(const AudioProcessIdentity& process);
    [[nodiscard]] static std::string knownDisplayName(std::string_view bundleIdentifier, std::string_view fallback);
};

} // namespace parvex::audio
