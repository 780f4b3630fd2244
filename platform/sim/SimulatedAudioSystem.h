#pragma once

#include "platform/api/AudioSystem.h"

#include <map>

namespace parvex::platform {

/// An audio system through which a test can play samples, and in which every step of building a tap can fail.
class SimulatedAudioSystem final : public AudioSystem {
public:
    enum class Step { createTap, readFormat, createAggregate, createIOProcedure, start };
    explicit SimulatedAudioSystem(Queue& mainQueue) : mainQueue_(mainQueue) {}

    /// What is heard when that process plays the samples.
    [[nodiscard]] std::vector<float> play(AudioObjectID process, const std::vector<float>& samples) const;
    void setDefaultOutput(std::optional<AudioOutputDevice> device);
    [[nodiscard]] int listenerCount() const { return listenerCount_; }

    [[nodiscard]] bool supportsProcessTaps() const override { return isSupported; }
    [[nodiscard]] CaptureAccess captureAccess() override { return access; }
    [[nodiscard]] bool isCaptureAccessUpToTheUser() const override { return isAccessAskedOf; }
    void requestCaptureAccess(std::function<void(bool)> completion) override;
    [[nodiscard]] std::vector<AudioProcess> processes() override { return running; }
    [[nodiscard]] std::optional<int> responsibleProcess(int pid) override;
    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutputDevice() override { return output; }
    Subscription observeDefaultOutput(Queue& queue, Task handler) override;
    [[nodiscard]] std::unique_ptr<AudioTap> createTap(std::span<const AudioObjectID> processes,
                                                      std::string_view name) override;
    [[nodiscard]] std::unique_ptr<AudioAggregateDevice> createAggregateDevice(const AggregateDescription& description,
                                                                              AudioTap& tap) override;

    bool isSupported = true;
    CaptureAccess access = CaptureAccess::granted;
    bool isAccessAskedOf = true;
    CaptureAccess answerToRequest = CaptureAccess::granted;
    std::vector<AudioProcess> running;
    std::map<int, int> responsibleProcesses;
    std::optional<AudioOutputDevice> output = AudioOutputDevice{"speakers", "Built-in Speakers"};
    std::optional<Step> failingStep;
    /// The four characters "!obj" unless a test chooses another.
    std::int32_t failureStatus = 560947818;

    /// "+tap", "+aggregate", "+procedure" and "+run" as each begins, and the same with "-" as it ends.
    std::vector<std::string> events;
    std::vector<AggregateDescription> aggregates;
    int accessRequestCount = 0;

private:
    class Tap;
    class Aggregate;
    class Procedure;

    /// Records the beginning of something, or throws when that step is to fail.
    Subscription begin(Step step, const std::string& name);

    Queue& mainQueue_;
    Signal<> outputChanged_;
    int listenerCount_ = 0;
    std::vector<const Procedure*> startedProcedures_;
};

} // namespace parvex::platform
