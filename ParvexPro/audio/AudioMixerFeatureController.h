#pragma once

#include "ParvexPro/audio/AudioCapturePermission.h"
#include "ParvexPro/audio/AudioMixerSettings.h"
#include "libs/audio-mixer/AudioMixerEngine.h"
#include "platform/api/Bundle.h"
#include "platform/api/Machine.h"

namespace parvex::audio {

/// Keeps an engine while the mixer is on, and none while it is off or the system cannot tap processes.
/// Main thread only.
class AudioMixerFeatureController {
public:
    struct Services {
        platform::AudioSystem& audio;
        platform::Scheduler& scheduler;
        const FileSystem& files;
        const platform::Folders& folders;
        const platform::Bundle& bundle;
        const platform::Workspace& workspace;
        int ownProcessIdentifier;

        /// For the feature's constructor.
        [[nodiscard]] static Services of(const platform::Machine& machine);
    };

    AudioMixerFeatureController(const Services& services, StoredSettings<AudioMixerSettings> stored,
                                AudioCapturePermission& permission);

    /// Brings the engine in line with the settings. Every save of them leads here.
    void apply();
    /// For good: at quit.
    void stop();

    [[nodiscard]] std::vector<AudioMixerRow> menuRows() const;
    void setVolume(const AudioMixerRow& row, double volume);
    void setMuted(const AudioMixerRow& row, bool muted);
    void resetAllRules();
    /// Gives every app its own sound back, and switches the mixer off.
    void emergencyRestore();

    /// Asks for the permission when it was never decided. `onAnswer` runs after the user has decided.
    void ensureAudioCapturePermission(std::function<void()> onAnswer = {});
    /// The same, but opens the system's settings when it is too late to ask.
    void askForPermissionOrOpenSettings(std::function<void()> onAnswer = {});

private:
    [[nodiscard]] std::optional<std::string> resolveResponsibleBundleIdentifier(int pid) const;
    void dropEngine();

    Services services_;
    StoredSettings<AudioMixerSettings> stored_;
    AudioCapturePermission& permission_;
    AudioMixerSettings settings_;
    AudioProcessDiscovery discovery_;
    std::optional<AudioMixerEngine> engineBox_;
    Subscription settingsObserver_;
    Lifetime lifetime_;
};

} // namespace parvex::audio
