#pragma once

#include "libs/foundation/Error.h"
#include "platform/api/Scheduler.h"

#include <span>

namespace parvex::platform {

using AudioObjectID = std::uint32_t;

/// A process that has opened audio. It keeps its id while its streams come and go.
struct AudioProcess {
    AudioObjectID objectID = 0;
    int pid = 0;
    std::optional<std::string> bundleIdentifier;
    bool isRunningOutput = false;
    /// What the user knows the program as, where the system tells.
    std::optional<std::string> name;
};

struct AudioOutputDevice {
    std::optional<std::string> uid;
    std::optional<std::string> name;
};

struct AudioStreamFormat {
    std::optional<double> sampleRate; ///< absent when it follows the output
    int channelCount = 0;
};

/// The audio system refused a step.
class AudioError : public Error {
public:
    explicit AudioError(std::int32_t status)
        : Error(genericErrorDescription("AudioError", std::to_string(status))), status(status) {}

    std::int32_t status;
};

/// The sound of some processes, mixed down to stereo. While it is being read they are not heard directly.
class AudioTap : public Interface {
public:
    [[nodiscard]] virtual std::optional<AudioStreamFormat> format() const = 0;
};

/// Fills one cycle's output buffers from its input buffers. It runs on the audio thread, so it must not lock, allocate
/// or throw. A buffer without data is empty.
using AudioIOFunction = void (*)(std::span<const std::span<const float>> input,
                                 std::span<const std::span<float>> output, const void* clientData) noexcept;

class AudioIOProcedure : public Interface {
public:
    /// Once the result has ended, the function is not running and is not called again. Throws `AudioError`.
    virtual Subscription start() = 0;
};

/// A private device whose input is a tap and whose output is a real device.
class AudioAggregateDevice : public Interface {
public:
    /// Throws `AudioError`.
    [[nodiscard]] virtual std::unique_ptr<AudioIOProcedure> createIOProcedure(AudioIOFunction function,
                                                                              const void* clientData) = 0;
};

/// Who plays sound, where it goes, and the means to pass it through our hands. Main thread only. Each object made here
/// ends before the one that it was made from.
class AudioSystem : public Interface {
public:
    enum class CaptureAccess { undecided, granted, denied };

    struct AggregateDescription {
        std::string uid;
        std::string name;
        std::string outputDeviceUID;
    };

    /// False where the system cannot tap processes at all.
    [[nodiscard]] virtual bool supportsProcessTaps() const = 0;
    [[nodiscard]] virtual CaptureAccess captureAccess() = 0;
    /// False where every program may capture the audio of others, and the system never asks the user.
    [[nodiscard]] virtual bool isCaptureAccessUpToTheUser() const = 0;
    /// The completion runs once, later, on the main thread.
    virtual void requestCaptureAccess(std::function<void(bool isGranted)> completion) = 0;

    [[nodiscard]] virtual std::vector<AudioProcess> processes() = 0;
    /// The process on whose behalf a helper runs.
    [[nodiscard]] virtual std::optional<int> responsibleProcess(int pid) = 0;

    [[nodiscard]] virtual std::optional<AudioOutputDevice> defaultOutputDevice() = 0;
    /// Posts the handler to the queue after each change, also when the device or the audio system itself comes or goes.
    virtual Subscription observeDefaultOutput(Queue& queue, Task handler) = 0;

    /// Both throw `AudioError`.
    [[nodiscard]] virtual std::unique_ptr<AudioTap> createTap(std::span<const AudioObjectID> processes,
                                                              std::string_view name) = 0;
    [[nodiscard]] virtual std::unique_ptr<AudioAggregateDevice>
    createAggregateDevice(const AggregateDescription& description, AudioTap& tap) = 0;
};

} // namespace parvex::platform
