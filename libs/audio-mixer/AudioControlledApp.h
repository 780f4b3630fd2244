#pragma once

#include "libs/audio-mixer/AudioMixerModel.h"
#include "libs/audio-mixer/GainProcedure.h"
#include "platform/api/AudioSystem.h"

namespace parvex::audio {

class AudioMixerEngineError : public Error {
public:
    enum class Case { createTapFailed, createAggregateFailed, ioProcFailed, startFailed, missingTapFormat };

    explicit AudioMixerEngineError(Case kind, std::int32_t status = 0);

    /// The whole text: a status can hold zero bytes, at which `what()` ends.
    [[nodiscard]] std::string description() const;

    Case kind;
    std::int32_t status;
};

struct AudioProcessTap {
    std::unique_ptr<platform::AudioTap> handle;
    platform::AudioStreamFormat format;
};

/// Throws `AudioMixerEngineError`.
[[nodiscard]] AudioProcessTap makeProcessTap(platform::AudioSystem& audio,
                                             std::span<const platform::AudioObjectID> processes);

/// Plays one app's sound at a chosen gain. It is started once; to control the app again, make another.
class AudioControlledApp {
public:
    AudioControlledApp(AudioAppID appID, std::set<platform::AudioObjectID> processObjectIDs, AudioProcessTap tap,
                       float gain)
        : appID_(std::move(appID)),
          processObjectIDs_(std::move(processObjectIDs)),
          context_{gain},
          tap_(std::move(tap)) {}
    ~AudioControlledApp() { tearDown(); }

    /// Throws `AudioMixerEngineError`, and then owns nothing of the audio system, not even its tap.
    void startControlling(platform::AudioSystem& audio, const std::string& outputDeviceUID);
    /// Lets the app play directly again.
    void tearDown();

    /// Heard from the next cycle on.
    void setGain(float gain) { context_.gainRef.store(gain, std::memory_order_relaxed); }
    [[nodiscard]] const std::set<platform::AudioObjectID>& processObjectIDs() const { return processObjectIDs_; }

private:
    AudioAppID appID_;
    std::set<platform::AudioObjectID> processObjectIDs_;
    AudioRenderContext context_;
    AudioProcessTap tap_;
    std::unique_ptr<platform::AudioAggregateDevice> aggregate_;
    std::unique_ptr<platform::AudioIOProcedure> ioProcedure_;
    Subscription started_;
};

} // namespace parvex::audio
