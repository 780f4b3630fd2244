#include "platform/linux/pipewire/PipeWireAudioSystem.h"

#include "platform/linux/pipewire/PipeWireTap.h"
#include "platform/linux/pipewire/ProgramIdentity.h"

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
    struct Seen {
        bool plays = false;
        bool records = false;
        bool isAudible = false;
        PipeWireGraph::Properties properties;
    };
    std::map<PipeWireGraph::Owner, Seen> seen;
    if (const PipeWireGraph* connected = graph()) {
        for (const auto& client : connected->clients()) {
            seen[client.owner].properties = identifyingProperties(client.properties);
        }
        // A PulseAudio program describes itself on its streams.
        for (const auto& stream : connected->playbackStreams()) {
            Seen& owner = seen[stream.owner];
            owner.plays = true;
            owner.isAudible |= stream.isRunning;
            owner.properties = identifyingProperties(stream.properties);
        }
        for (const auto& stream : connected->recordingStreams()) {
            seen[stream.owner].records = true;
        }
    }
    // A process that only records is heard by nobody, and has nothing that a tap could take: "parec" runs the program
    // of "paplay", but it is not the player. One that has no stream at the moment stays what it was, as a player
    // between two tracks.
    std::erase_if(seen, [](const auto& entry) { return entry.second.records && !entry.second.plays; });
    std::erase_if(processes_, [&](const auto& entry) { return !seen.contains(entry.first); });

    // Players first: an app is shown by the name of its first process, and one that has not begun to play is not yet
    // what the user hears.
    std::vector<std::pair<const PipeWireGraph::Owner, Seen>*> order;
    for (auto& entry : seen) {
        order.push_back(&entry);
    }
    std::ranges::stable_partition(order, [](const auto* entry) { return entry->second.plays; });

    std::vector<AudioProcess> found;
    for (auto* entry : order) {
        const auto& [owner, now] = *entry;
        if (owner.pid <= 0) {
            continue;
        }
        auto known = processes_.find(owner);
        if (known == processes_.end()) {
            known = processes_.emplace(owner, Known{{.objectID = ++lastObjectID_, .pid = owner.pid}, {}}).first;
        }
        // What names the program may come in after it is first seen; the object stays the same.
        if (known->second.properties != now.properties) {
            const auto identity = identifyProgram(workspace_, owner.pid, now.properties);
            known->second.process.bundleIdentifier = identity.identifier;
            known->second.process.name = identity.name;
            known->second.properties = now.properties;
        }
        found.push_back(known->second.process);
        found.back().isRunningOutput = now.isAudible;
    }
    return found;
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
    for (const auto& [owner, known] : processes_) {
        if (std::ranges::count(processes, known.process.objectID) > 0) {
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
