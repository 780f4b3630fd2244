#include "platform/sim/SimulatedAudioSystem.h"

#include <algorithm>

namespace parvex::platform {

class SimulatedAudioSystem::Tap final : public AudioTap {
public:
    Tap(SimulatedAudioSystem& system, std::span<const AudioObjectID> processes)
        : system_(system),
          processes_(processes.begin(), processes.end()),
          existence_(system.begin(Step::createTap, "tap")) {}

    [[nodiscard]] bool hears(AudioObjectID process) const { return std::ranges::count(processes_, process) > 0; }

    [[nodiscard]] std::optional<AudioStreamFormat> format() const override {
        return system_.failingStep == Step::readFormat ? std::nullopt : std::optional(AudioStreamFormat{48'000, 2});
    }

private:
    SimulatedAudioSystem& system_;
    std::vector<AudioObjectID> processes_;
    Subscription existence_;
};

class SimulatedAudioSystem::Procedure final : public AudioIOProcedure {
public:
    Procedure(SimulatedAudioSystem& system, const Tap& tap, AudioIOFunction function, const void* clientData)
        : tap(tap),
          function(function),
          clientData(clientData),
          system_(system),
          existence_(system.begin(Step::createIOProcedure, "procedure")) {}

    Subscription start() override {
        const auto run = std::make_shared<Subscription>(system_.begin(Step::start, "run"));
        system_.startedProcedures_.push_back(this);
        return Subscription([this, run] { std::erase(system_.startedProcedures_, this); });
    }

    const Tap& tap;
    AudioIOFunction function;
    const void* clientData;

private:
    SimulatedAudioSystem& system_;
    Subscription existence_;
};

class SimulatedAudioSystem::Aggregate final : public AudioAggregateDevice {
public:
    Aggregate(SimulatedAudioSystem& system, const Tap& tap)
        : system_(system), tap_(tap), existence_(system.begin(Step::createAggregate, "aggregate")) {}

    [[nodiscard]] std::unique_ptr<AudioIOProcedure> createIOProcedure(AudioIOFunction function,
                                                                      const void* clientData) override {
        return std::make_unique<Procedure>(system_, tap_, function, clientData);
    }

private:
    SimulatedAudioSystem& system_;
    const Tap& tap_;
    Subscription existence_;
};

std::vector<float> SimulatedAudioSystem::play(AudioObjectID process, const std::vector<float>& samples) const {
    std::vector<float> heard = samples;
    for (const Procedure* procedure : startedProcedures_) {
        if (procedure->tap.hears(process)) {
            const std::span<const float> input = samples;
            const std::span<float> result = heard;
            procedure->function({&input, 1}, {&result, 1}, procedure->clientData);
        }
    }
    return heard;
}

void SimulatedAudioSystem::setDefaultOutput(std::optional<AudioOutputDevice> device) {
    output = std::move(device);
    outputChanged_.emit();
}

void SimulatedAudioSystem::requestCaptureAccess(std::function<void(bool)> completion) {
    ++accessRequestCount;
    mainQueue_.post([this, completion = std::move(completion)] {
        access = answerToRequest;
        completion(access == CaptureAccess::granted);
    });
}

std::optional<int> SimulatedAudioSystem::responsibleProcess(int pid) {
    const auto found = responsibleProcesses.find(pid);
    return found != responsibleProcesses.end() ? std::optional(found->second) : std::nullopt;
}

Subscription SimulatedAudioSystem::observeDefaultOutput(Queue& queue, Task handler) {
    ++listenerCount_;
    const auto listener =
        std::make_shared<Subscription>(outputChanged_.subscribe([&queue, handler] { queue.post(handler); }));
    return Subscription([this, listener] { --listenerCount_; });
}

std::unique_ptr<AudioTap> SimulatedAudioSystem::createTap(std::span<const AudioObjectID> processes,
                                                          std::string_view /*name*/) {
    return std::make_unique<Tap>(*this, processes);
}

std::unique_ptr<AudioAggregateDevice>
SimulatedAudioSystem::createAggregateDevice(const AggregateDescription& description, AudioTap& tap) {
    aggregates.push_back(description);
    return std::make_unique<Aggregate>(*this, dynamic_cast<Tap&>(tap));
}

Subscription SimulatedAudioSystem::begin(Step step, const std::string& name) {
    if (failingStep == step) {
        throw AudioError(failureStatus);
    }
    events.push_back("+" + name);
    return Subscription([this, name] { events.push_back("-" + name); });
}

} // namespace parvex::platform
