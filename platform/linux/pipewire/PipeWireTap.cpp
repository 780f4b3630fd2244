#include "platform/linux/pipewire/PipeWireTap.h"

#include "platform/linux/pipewire/PipeWireLoopback.h"

namespace parvex::platform {

/// Sends the tap's streams through a loopback, and back to where they were when it ends.
class PipeWireTap::Detour {
public:
    Detour(const PipeWireTap& tap, const AudioSystem::AggregateDescription& description, AudioIOFunction function,
           const void* clientData)
        : tap_(tap),
          graph_(*tap.graph_),
          loopback_(graph_, description, function, clientData),
          changes_(graph_.observe([this] { divertNewStreams(); })) {}

    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;

    ~Detour() {
        for (const auto& [serial, stream] : diverted_) {
            // A stream that the user has sent elsewhere meanwhile stays there.
            if (graph_.target(stream.id) == loopback_.outputName()) {
                graph_.setTarget(stream.id, stream.formerTarget);
            }
        }
        graph_.flush();
    }

private:
    struct DivertedStream {
        std::uint32_t id = 0;
        std::optional<std::string> formerTarget;
    };
    /// By serial: a player's next stream often gets the id of the one that it has just closed.
    using DivertedStreams = std::map<std::string, DivertedStream>;

    void divertNewStreams() {
        // The loopback can be made a target only once the server has announced it. It is named rather than given
        // by serial, so that the session manager does not take it for the user's choice and send the program's next
        // streams, or those of others in the same role, there itself: even while we are too busy to take them.
        if (!graph_.hasOutput(loopback_.outputName())) {
            return;
        }
        const std::string& ours = loopback_.outputName();
        DivertedStreams diverted;
        for (const PipeWireGraph::Stream& stream : graph_.playbackStreams()) {
            if (auto known = diverted_.extract(stream.serial)) {
                diverted.insert(std::move(known));
            } else if (tap_.owners_.contains(stream.owner)) {
                const auto target = graph_.target(stream.id);
                diverted[stream.serial] = {stream.id, target != ours ? target : std::nullopt};
                graph_.setTarget(stream.id, ours);
            }
        }
        diverted_ = std::move(diverted);
    }

    const PipeWireTap& tap_;
    PipeWireGraph& graph_;
    PipeWireLoopback loopback_;
    DivertedStreams diverted_;
    Subscription changes_;
};

class PipeWireTap::Procedure final : public AudioIOProcedure {
public:
    explicit Procedure(std::function<std::shared_ptr<Detour>()> makeDetour) : makeDetour_(std::move(makeDetour)) {}

    Subscription start() override {
        return Subscription([detour = makeDetour_()]() mutable { detour.reset(); });
    }

private:
    std::function<std::shared_ptr<Detour>()> makeDetour_;
};

class PipeWireTap::Device final : public AudioAggregateDevice {
public:
    Device(const PipeWireTap& tap, AudioSystem::AggregateDescription description)
        : tap_(tap), description_(std::move(description)) {}

    [[nodiscard]] std::unique_ptr<AudioIOProcedure> createIOProcedure(AudioIOFunction function,
                                                                      const void* clientData) override {
        return std::make_unique<Procedure>(
            [=, this] { return std::make_shared<Detour>(tap_, description_, function, clientData); });
    }

private:
    const PipeWireTap& tap_;
    AudioSystem::AggregateDescription description_;
};

std::optional<AudioStreamFormat> PipeWireTap::format() const {
    return AudioStreamFormat{.channelCount = PipeWireLoopback::channelCount};
}

std::unique_ptr<AudioAggregateDevice>
PipeWireTap::makeDevice(const AudioSystem::AggregateDescription& description) const {
    return std::make_unique<Device>(*this, description);
}

} // namespace parvex::platform
