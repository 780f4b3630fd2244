#include "platform/linux/pipewire/PipeWireTap.h"

#include "platform/linux/pipewire/PipeWireLoopback.h"

#include <set>

namespace parvex::platform {

/// Sends the tap's streams through loopbacks, each to the output that the stream was to play on, and back to where
/// they were when it ends.
class PipeWireTap::Detour {
public:
    Detour(const PipeWireTap& tap, AudioSystem::AggregateDescription description, AudioIOFunction function,
           const void* clientData)
        : tap_(tap),
          graph_(*tap.graph_),
          description_(std::move(description)),
          function_(function),
          clientData_(clientData) {
        loopbacks_.emplace(std::nullopt, makeLoopback(description_));
        changes_ = graph_.observe([this] { divertNewStreams(); });
    }

    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;

    ~Detour() {
        changes_.reset();
        for (const auto& [serial, stream] : diverted_) {
            // A stream that someone has sent elsewhere meanwhile stays there.
            if (graph_.target(stream.id) == stream.loopback) {
                graph_.setTarget(stream.id, stream.formerTarget);
            }
        }
        graph_.flush();
    }

private:
    /// By the output that it plays to, none standing for the default one.
    using Output = std::optional<std::string>;

    struct DivertedStream {
        std::uint32_t id = 0;
        std::optional<std::string> formerTarget;
        std::string loopback; ///< the name of the one that it plays through
        Output output;        ///< where that one plays
    };
    /// By serial: a player's next stream often gets the id of the one that it has just closed.
    using DivertedStreams = std::map<std::string, DivertedStream>;

    [[nodiscard]] std::unique_ptr<PipeWireLoopback> makeLoopback(const AudioSystem::AggregateDescription& description) {
        return std::make_unique<PipeWireLoopback>(graph_, description, function_, clientData_);
    }

    [[nodiscard]] Output outputOf(const PipeWireGraph::Stream& stream) const {
        auto output = graph_.chosenOutput(stream);
        return output == description_.outputDeviceUID ? std::nullopt : output;
    }

    /// Null while the server has not yet announced it, or when it cannot be made.
    PipeWireLoopback* loopbackTo(const Output& output) {
        auto& loopback = loopbacks_[output];
        if (!loopback) {
            AudioSystem::AggregateDescription toOutput = description_;
            toOutput.outputDeviceUID = *output;
            toOutput.uid += "." + std::to_string(++otherOutputCount_);
            try {
                loopback = makeLoopback(toOutput);
            } catch (const AudioError&) {
                // The stream plays on where it is, as one that the tap could not take.
                loopbacks_.erase(output);
                return nullptr;
            }
        }
        return graph_.hasOutput(loopback->outputName()) ? loopback.get() : nullptr;
    }

    void divertNewStreams() {
        // A loopback can be made a target only once the server has announced it. It is named rather than given by
        // serial, so that the session manager does not take it for the user's choice and send the program's next
        // streams, or those of others in the same role, there itself: even while we are too busy to take them.
        DivertedStreams diverted;
        std::set<Output> wanted = {std::nullopt};
        for (const PipeWireGraph::Stream& stream : graph_.playbackStreams()) {
            const auto target = graph_.target(stream.id);
            auto known = diverted_.extract(stream.serial);
            const bool isStillOurs = known && target == known.mapped().loopback;
            const Output output = tap_.owners_.contains(stream.owner) ? outputOf(stream) : std::nullopt;
            // The session manager may name the output that it remembers for a stream only after we took the stream to
            // the default one: it goes on there.
            if (isStillOurs && (known.mapped().output || !output)) {
                wanted.insert(known.mapped().output);
                diverted.insert(std::move(known));
            } else if (tap_.owners_.contains(stream.owner)) {
                // One that the user sends to another output goes there through a loopback of its own.
                wanted.insert(output);
                if (const PipeWireLoopback* loopback = loopbackTo(output)) {
                    const bool isOurs = target && target->starts_with(PipeWireGraph::ownNodePrefix);
                    const auto formerTarget = isStillOurs ? known.mapped().formerTarget
                                              : isOurs    ? std::nullopt
                                                          : target;
                    diverted[stream.serial] = {stream.id, formerTarget, loopback->outputName(), output};
                    graph_.setTarget(stream.id, loopback->outputName());
                } else if (known) {
                    wanted.insert(known.mapped().output);
                    diverted.insert(std::move(known));
                }
            }
        }
        diverted_ = std::move(diverted);
        // One that no stream plays through any more goes, as an output that it played to went or was left.
        std::erase_if(loopbacks_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    }

    const PipeWireTap& tap_;
    PipeWireGraph& graph_;
    AudioSystem::AggregateDescription description_;
    AudioIOFunction function_;
    const void* clientData_;
    /// By the output that each plays to.
    std::map<Output, std::unique_ptr<PipeWireLoopback>> loopbacks_;
    int otherOutputCount_ = 0;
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
