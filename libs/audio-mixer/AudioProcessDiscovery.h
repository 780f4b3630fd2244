#pragma once

#include "libs/audio-mixer/AudioAppGrouping.h"
#include "platform/api/AudioSystem.h"

namespace parvex::audio {

struct AudioProcessObject {
    platform::AudioObjectID objectID = 0;
    int pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> responsibleBundleIdentifier;
    bool isRunningOutput = false;
    std::optional<std::string> name;

    bool operator==(const AudioProcessObject&) const = default;
};

/// Who is making sound, by app. This program and the system's own audio processes are left out, so that the mixer
/// never taps them. Nothing is cached.
class AudioProcessDiscovery {
public:
    AudioProcessDiscovery(platform::AudioSystem& audio, int ownProcessIdentifier,
                          std::optional<std::string> ownBundleIdentifier)
        : audio_(audio),
          ownProcessIdentifier_(ownProcessIdentifier),
          ownBundleIdentifier_(std::move(ownBundleIdentifier)) {}

    /// All of them, with nothing left out.
    [[nodiscard]] std::vector<AudioProcessObject> processObjects() const;
    /// Silent ones included.
    [[nodiscard]] std::vector<AudioProcessObject> processObjectsForApp(const AudioAppID& appID) const;
    [[nodiscard]] std::vector<AudioLiveApp> liveApps(Date now) const;

    [[nodiscard]] bool isOwn(const AudioAppID& appID) const { return appID.belongsTo(ownBundleIdentifier_); }

    std::function<std::optional<std::string>(int pid)> responsibleBundleIdentifierResolver;

private:
    /// Nothing for a process that is left out.
    [[nodiscard]] std::optional<AudioAppGrouping::Identity> appOf(const AudioProcessObject& object) const;

    platform::AudioSystem& audio_;
    int ownProcessIdentifier_;
    std::optional<std::string> ownBundleIdentifier_;
};

} // namespace parvex::audio
