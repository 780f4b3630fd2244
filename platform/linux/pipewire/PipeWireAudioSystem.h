#pragma once

#include "platform/api/Workspace.h"
#include "platform/linux/pipewire/PipeWireGraph.h"

namespace parvex::platform {

/// Audio through PipeWire, which is first contacted when something is asked of it. Without a server there is no output
/// device; while someone observes that, the server is looked for every few seconds.
class PipeWireAudioSystem final : public AudioSystem {
public:
    PipeWireAudioSystem(RunLoop& runLoop, const Workspace& workspace) : runLoop_(runLoop), workspace_(workspace) {}

    [[nodiscard]] bool supportsProcessTaps() const override { return true; }
    [[nodiscard]] CaptureAccess captureAccess() override { return CaptureAccess::granted; }
    [[nodiscard]] bool isCaptureAccessUpToTheUser() const override { return false; }
    void requestCaptureAccess(std::function<void(bool)> completion) override {
        runLoop_.post(std::bind_front(std::move(completion), true));
    }

    [[nodiscard]] std::vector<AudioProcess> processes() override;
    /// A helper runs the same program as its application here, and so has its identifier already.
    [[nodiscard]] std::optional<int> responsibleProcess(int /*pid*/) override { return std::nullopt; }

    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutputDevice() override;
    Subscription observeDefaultOutput(Queue& queue, Task handler) override;

    [[nodiscard]] std::unique_ptr<AudioTap> createTap(std::span<const AudioObjectID> processes,
                                                      std::string_view name) override;
    [[nodiscard]] std::unique_ptr<AudioAggregateDevice> createAggregateDevice(const AggregateDescription& description,
                                                                              AudioTap& tap) override;

private:
    /// Null without a server.
    PipeWireGraph* graph();
    void graphDidChange();
    void keepLookingForServer();

    RunLoop& runLoop_;
    const Workspace& workspace_;
    std::shared_ptr<PipeWireGraph> graph_; ///< shared with the taps, which outlast a lost connection by a moment
    Subscription graphChanges_;
    Timer nextAttempt_;

    struct Known {
        AudioProcess process;
        PipeWireGraph::Properties properties; ///< what it was told by
    };
    std::map<PipeWireGraph::Owner, Known> processes_;
    AudioObjectID lastObjectID_ = 0;
    std::optional<std::string> outputUID_;
    Signal<> outputDidChange_;
};

} // namespace parvex::platform
