#pragma once

#include "platform/linux/pipewire/PipeWireGraph.h"

namespace parvex::platform {

/// A private stereo output whose sound passes through a function and on to a real output. It is ours alone, so it goes
/// when we do, and whatever played into it falls back to the default output.
class PipeWireLoopback {
public:
    static constexpr int channelCount = 2;

    /// Throws `AudioError`.
    PipeWireLoopback(PipeWireGraph& graph, const AudioSystem::AggregateDescription& description,
                     AudioIOFunction function, const void* clientData);
    PipeWireLoopback(const PipeWireLoopback&) = delete;
    PipeWireLoopback& operator=(const PipeWireLoopback&) = delete;
    ~PipeWireLoopback();

    [[nodiscard]] const std::string& outputName() const { return outputName_; }

private:
    class Stream;

    void process() noexcept;

    PipeWireGraph& graph_;
    std::string outputName_;
    const void* clientData_;
    AudioIOFunction function_ = nullptr; ///< the audio thread's; null unless both streams exist
    std::unique_ptr<Stream> playback_;
    std::unique_ptr<Stream> capture_;
};

} // namespace parvex::platform
