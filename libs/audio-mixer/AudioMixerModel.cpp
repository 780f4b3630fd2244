#include "libs/audio-mixer/AudioMixerModel.h"

#include "libs/foundation/Numbers.h"

namespace parvex::audio {

AudioAppID AudioAppID::normalized(std::optional<std::string> bundleIdentifier,
                                  std::optional<std::string> fallbackExecutablePath) {
    const auto unlessEmpty = [](std::optional<std::string>& text) {
        return text == "" ? std::nullopt : std::move(text);
    };
    return {unlessEmpty(bundleIdentifier), unlessEmpty(fallbackExecutablePath)};
}

std::string AudioAppID::storageKey() const {
    if (bundleIdentifier) {
        return "bundle:" + *bundleIdentifier;
    }
    return fallbackExecutablePath ? "path:" + *fallbackExecutablePath : "unknown";
}

bool AudioAppID::belongsTo(const std::optional<std::string>& programIdentifier) const {
    return bundleIdentifier && programIdentifier &&
           (bundleIdentifier == programIdentifier || bundleIdentifier->starts_with(*programIdentifier + "."));
}

double AudioAppRule::effectiveGain() const {
    if (!enabled) {
        return defaultVolume;
    }
    return muted ? 0 : clamped().volume;
}

AudioAppRule AudioAppRule::clamped() const {
    AudioAppRule rule = *this;
    rule.volume = parvex::clamped(volume, 0.0, maximumVolume);
    return rule;
}

} // namespace parvex::audio
