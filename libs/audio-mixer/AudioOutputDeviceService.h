#pragma once

#include "platform/api/AudioSystem.h"

namespace parvex::audio {

/// The default output device, and news of its changes. Main thread only.
class AudioOutputDeviceService {
public:
    AudioOutputDeviceService(platform::AudioSystem& audio, platform::Scheduler& scheduler)
        : audio_(audio),
          scheduler_(scheduler),
          listenerQueue_(scheduler.makeQueue("com.vellomarco.TollickPro.AudioMixer.outputDevice")) {}

    /// However often it is called, there is one listener.
    void startListening() {
        if (!listenerBlock_) {
            const platform::Task notify = lifetime_.guard([this] {
                if (onDefaultOutputChanged) {
                    onDefaultOutputChanged();
                }
            });
            listenerBlock_ =
                audio_.observeDefaultOutput(*listenerQueue_, [&main = scheduler_, notify] { main.post(notify); });
        }
    }

    void stopListening() { listenerBlock_.reset(); }

    [[nodiscard]] std::optional<platform::AudioOutputDevice> defaultOutputDevice() const {
        return audio_.defaultOutputDevice();
    }

    [[nodiscard]] std::optional<std::string> defaultOutputDeviceName() const {
        const auto device = defaultOutputDevice();
        return device ? device->name : std::nullopt;
    }

    std::function<void()> onDefaultOutputChanged;

private:
    platform::AudioSystem& audio_;
    platform::Scheduler& scheduler_;
    std::unique_ptr<platform::SerialQueue> listenerQueue_;
    Subscription listenerBlock_;
    Lifetime lifetime_;
};

} // namespace parvex::audio
