#pragma once

#include "platform/linux/pipewire/PipeWireGraph.h"

#include <set>

namespace parvex::platform {

/// The playback streams of some processes, present and to come. Nothing happens to them before a procedure is started.
class PipeWireTap final : public AudioTap {
public:
    PipeWireTap(std::shared_ptr<PipeWireGraph> graph, std::set<PipeWireGraph::Owner> owners)
        : graph_(std::move(graph)), owners_(std::move(owners)) {}

    [[nodiscard]] std::optional<AudioStreamFormat> format() const override;
    [[nodiscard]] std::unique_ptr<AudioAggregateDevice>
    makeDevice(const AudioSystem::AggregateDescription& description) const;

private:
    class Device;
    class Procedure;
    class Detour;

    std::shared_ptr<PipeWireGraph> graph_;
    std::set<PipeWireGraph::Owner> owners_;
};

} // namespace parvex::platform
