#pragma once

#include "libs/audio-mixer/AudioControlledApp.h"
#include "libs/audio-mixer/AudioMixerRules.h"
#include "libs/audio-mixer/AudioOutputDeviceService.h"
#include "libs/audio-mixer/AudioProcessDiscovery.h"

namespace parvex::audio {

/// Turns the rules into running taps: one for each app that has an active rule and audio processes. Every change ends
/// in one reconcile; nothing here watches for new processes. Main thread only.
class AudioMixerEngine {
public:
    /// Loads the rules, and drops any for this program itself.
    AudioMixerEngine(platform::AudioSystem& audio, platform::Scheduler& scheduler,
                     const AudioProcessDiscovery& discovery, AudioMixerRuleStore store);

    void start();
    void stop();
    void refresh() { reconcile(); }
    /// Gives every app its own sound back, whatever the state, until the next `start`.
    void emergencyRestore();

    void setVolume(const AudioAppID& appID, const std::string& displayName, double volume);
    void setMuted(bool muted, const AudioAppID& appID, const std::string& displayName);
    void resetAllRules();
    [[nodiscard]] const AudioMixerRules& rules() const { return rules_; }

    std::function<void(const AudioMixerState&)> onStateChange;
    std::function<AudioPermissionStatus()> permissionProvider = [] { return AudioPermissionStatus::granted; };

private:
    void reconcile();
    void control(const AudioAppRule& rule, const std::string& outputDeviceUID);
    void tearDownAllControlledApps() { controlled_.clear(); }
    void disable(const AudioMixerState& state);
    void saveAndReconcile();
    void report(const AudioMixerState& state) const;

    platform::AudioSystem& audio_;
    const platform::Clock& clock_;
    const AudioProcessDiscovery& discovery_;
    AudioMixerRuleStore store_;
    AudioOutputDeviceService outputDevice_;
    AudioMixerRules rules_;
    std::map<AudioAppID, AudioControlledApp> controlled_;
    bool isEnabled_ = false;
};

} // namespace parvex::audio
