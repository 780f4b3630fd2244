#include "platform/linux/pipewire/PipeWireAudioSystem.h"

#include "platform/linux/pipewire/PipeWireTap.h"

#include <algorithm>

namespace parvex::platform {

namespace {

constexpr Seconds retryInterval = 2s;

} // namespace

PipeWireGraph* PipeWireAudioSystem::graph() {
    if (!graph_ && !nextAttempt_) {
        graph_ = PipeWireGraph::connect(runLoop_);
        if (graph_) {
            graphChanges_ = graph_->observe([this] { graphDidChange(); });
            graphDidChange();
        } else {
            keepLookingForServer();
        }
    }
    return graph_.get();
}

void PipeWireAudioSystem::keepLookingForServer() {
    nextAttempt_ = runLoop_.after(retryInterval, [this] {
        nextAttempt_.reset();
        if (outputDidChange_.hasSubscribers()) {
            graph();
        }
    });
}

void PipeWireAudioSystem::graphDidChange() {
    const auto uid = graph_->defaultOutput().value_or(AudioOutputDevice{}).uid;
    if (!graph_->isConnected()) {
        graphChanges_.reset();
        graph_.reset();
        keepLookingForServer();
    }
    if (std::exchange(outputUID_, uid) != uid) {
        outputDidChange_.emit();
    }
}

std::vector<AudioProcess> PipeWireAudioSystem::processes() {
    std::map<PipeWireGraph::Owner, bool> isAudible;
    if (const PipeWireGraph* connected = graph()) {
        for (const auto& owner : connected->clients()) {
            isAudible[owner] = false;
        }
        for (const auto& stream : connected->playbackStreams()) {
            isAudible[stream.owner] |= stream.isRunning;
        }
    }
    std::erase_if(processes_, [&](const auto& entry) { return !isAudible.contains(entry.first); });

    std::vector<AudioProcess> found;
    for (const auto& [owner, isRunning] : isAudible) {
        if (owner.pid > 0) {
            if (!processes_.contains(owner)) {
                processes_[owner] = describe(owner);
            }
            found.push_back(processes_[owner]);
            found.back().isRunningOutput = isRunning;
        }
    }
    return found;
}

AudioProcess PipeWireAudioSystem::describe(const PipeWireGraph::Owner& owner) {
    // The name of the program stands in for the identifier of an application that has no desktop entry.
    auto identifier = workspace_.runningApplication(owner.pid).value_or(RunningApplication{}).bundleIdentifier;
    if (!identifier && !owner.program.empty()) {
        identifier = owner.program;
    }
    return {++lastObjectID_, owner.pid, identifier};
}

std::optional<AudioOutputDevice> PipeWireAudioSystem::defaultOutputDevice() {
    const PipeWireGraph* connected = graph();
    return connected != nullptr ? connected->defaultOutput() : std::nullopt;
}

Subscription PipeWireAudioSystem::observeDefaultOutput(Queue& queue, Task handler) {
    graph();
    return outputDidChange_.subscribe([&queue, handler = std::move(handler)] { queue.post(handler); });
}

std::unique_ptr<AudioTap> PipeWireAudioSystem::createTap(std::span<const AudioObjectID> processes,
                                                         std::string_view /*name*/) {
    if (graph() == nullptr) {
        throw AudioError(-ENOTCONN);
    }
    std::set<PipeWireGraph::Owner> owners;
    for (const auto& [owner, process] : processes_) {
        if (std::ranges::count(processes, process.objectID) > 0) {
            owners.insert(owner);
        }
    }
    return std::make_unique<PipeWireTap>(graph_, std::move(owners));
}

std::unique_ptr<AudioAggregateDevice>
PipeWireAudioSystem::createAggregateDevice(const AggregateDescription& description, AudioTap& tap) {
    return dynamic_cast<PipeWireTap&>(tap).makeDevice(description);
}

} // namespace parvex::platform
