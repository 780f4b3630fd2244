#pragma once

#include "platform/api/AudioSystem.h"

namespace parvex::platform {

class UnavailableAudioSystem final : public AudioSystem {
public:
    explicit UnavailableAudioSystem(Queue& mainQueue) : mainQueue_(mainQueue) {}

    [[nodiscard]] bool supportsProcessTaps() const override { return false; }
    [[nodiscard]] CaptureAccess captureAccess() override { return CaptureAccess::undecided; }
    void requestCaptureAccess(std::function<void(bool)> completion) override {
        mainQueue_.post(std::bind_front(std::move(completion), false));
    }
    [[nodiscard]] std::vector<AudioProcess> processes() override { return {}; }
    [[nodiscard]] std::optional<int> responsibleProcess(int) override { return std::nullopt; }
    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutputDevice() override { return std::nullopt; }
    Subscription observeDefaultOutput(Queue&, Task) override { return {}; }
    [[nodiscard]] std::unique_ptr<AudioTap> createTap(std::span<const AudioObjectID>, std::string_view) override {
        throw AudioError(-1);
    }
    [[nodiscard]] std::unique_ptr<AudioAggregateDevice> createAggregateDevice(const AggregateDescription&,
                                                                              AudioTap&) override {
        throw AudioError(-1);
    }

private:
    Queue& mainQueue_;
};

} // namespace parvex::platform
