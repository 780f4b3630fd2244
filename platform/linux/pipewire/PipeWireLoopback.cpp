#include "platform/linux/pipewire/PipeWireLoopback.h"

#include "platform/linux/pipewire/PipeWireLibrary.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

namespace parvex::platform {

namespace {

using Properties = PipeWireGraph::Properties;

constexpr std::uint32_t sampleSize = sizeof(float);
/// The session manager reads a node's priorities as signed 32-bit numbers.
constexpr const char* lowestPriority = "-2147483648";

} // namespace

/// One plane of floats a channel, at the rate of the graph.
class PipeWireLoopback::Stream {
public:
    Stream(pw_core* core, const Properties& properties, void (*process)(void*), void* receiver)
        : events_{.version = PW_VERSION_STREAM_EVENTS, .process = process} {
        pw_properties* converted = pipewire::library().pw_properties_new(nullptr, nullptr);
        for (const auto& [key, value] : properties) {
            pipewire::library().pw_properties_set(converted, key.c_str(), value.c_str());
        }
        stream_ = pipewire::library().pw_stream_new(core, properties.at(PW_KEY_NODE_DESCRIPTION).c_str(), converted);
        if (stream_ == nullptr) {
            throw AudioError(-errno);
        }
        pipewire::library().pw_stream_add_listener(stream_, &listener_, &events_, receiver);
    }

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { pipewire::library().pw_stream_destroy(stream_); }

    void connect(pw_direction direction, unsigned moreFlags) {
        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, storage.data(), storage.size());
        spa_audio_info_raw format{.format = SPA_AUDIO_FORMAT_F32P,
                                  .channels = channelCount,
                                  .position = {SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR}};
        const spa_pod* parameter = spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format);
        const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                        PW_STREAM_FLAG_RT_PROCESS | moreFlags);
        if (const int result =
                pipewire::library().pw_stream_connect(stream_, direction, PW_ID_ANY, flags, &parameter, 1);
            result < 0) {
            throw AudioError(result);
        }
    }

    [[nodiscard]] pw_stream* get() const { return stream_; }

private:
    pw_stream_events events_;
    spa_hook listener_{};
    pw_stream* stream_;
};

PipeWireLoopback::PipeWireLoopback(PipeWireGraph& graph, const AudioSystem::AggregateDescription& description,
                                   AudioIOFunction function, const void* clientData)
    : graph_(graph), outputName_(std::string(PipeWireGraph::ownNodePrefix) + description.uid), clientData_(clientData) {
    const auto withCommon = [&](Properties properties) {
        properties.insert({
            {PW_KEY_NODE_DESCRIPTION, description.name},
            {PW_KEY_NODE_GROUP, outputName_},
            {PW_KEY_NODE_LINK_GROUP, outputName_},
            {PW_KEY_NODE_VIRTUAL, "true"},
            {"resample.disable", "true"},
            // The session manager is not to remember a volume or an output for something so short-lived.
            {"state.restore-props", "false"},
            {"state.restore-target", "false"},
            // Any other output wins the default over ours, which has nowhere to send its sound while it is the default.
            {PW_KEY_PRIORITY_SESSION, lowestPriority},
            {PW_KEY_PRIORITY_DRIVER, lowestPriority},
        });
        return properties;
    };
    playback_ = std::make_unique<Stream>(
        graph.streamCore(),
        withCommon({{PW_KEY_NODE_NAME, outputName_ + ".playback"},
                    {PW_KEY_MEDIA_CLASS, "Stream/Output/Audio"},
                    {PW_KEY_TARGET_OBJECT, description.outputDeviceUID},
                    {PW_KEY_NODE_PASSIVE, "true"}}),
        [](void* self) { static_cast<PipeWireLoopback*>(self)->process(); }, this);
    capture_ = std::make_unique<Stream>(
        graph.streamCore(), withCommon({{PW_KEY_NODE_NAME, outputName_}, {PW_KEY_MEDIA_CLASS, "Audio/Sink"}}),
        [](void* playback) { pipewire::library().pw_stream_trigger_process(static_cast<pw_stream*>(playback)); },
        playback_->get());
    playback_->connect(PW_DIRECTION_OUTPUT, PW_STREAM_FLAG_TRIGGER);
    capture_->connect(PW_DIRECTION_INPUT, 0);
    graph_.runOnAudioThread([&] { function_ = function; });
}

PipeWireLoopback::~PipeWireLoopback() {
    graph_.runOnAudioThread([this] { function_ = nullptr; });
}

void PipeWireLoopback::process() noexcept {
    if (function_ == nullptr) {
        return;
    }
    // Only the newest buffer is played: a backlog would be heard as a lasting delay.
    pw_buffer* source = nullptr;
    while (pw_buffer* newer = pipewire::library().pw_stream_dequeue_buffer(capture_->get())) {
        if (source != nullptr) {
            pipewire::library().pw_stream_queue_buffer(capture_->get(), source);
        }
        source = newer;
    }
    if (source == nullptr) {
        return;
    }
    if (pw_buffer* target = pipewire::library().pw_stream_dequeue_buffer(playback_->get())) {
        std::array<std::span<const float>, channelCount> input{};
        std::array<std::span<float>, channelCount> output{};
        const auto planeCount = std::min<std::size_t>({source->buffer->n_datas, target->buffer->n_datas, channelCount});
        for (std::size_t plane = 0; plane < planeCount; ++plane) {
            const spa_data& from = source->buffer->datas[plane];
            const spa_data& to = target->buffer->datas[plane];
            const std::uint32_t offset = std::min(from.chunk->offset, from.maxsize);
            const bool isMapped = from.data != nullptr && to.data != nullptr;
            const std::uint32_t size = isMapped ? std::min({from.chunk->size, from.maxsize - offset, to.maxsize}) : 0;
            if (isMapped) {
                input[plane] = {static_cast<const float*>(from.data) + offset / sampleSize, size / sampleSize};
                output[plane] = {static_cast<float*>(to.data), size / sampleSize};
            }
            *to.chunk = {.size = size, .stride = sampleSize};
        }
        function_(input, output, clientData_);
        pipewire::library().pw_stream_queue_buffer(playback_->get(), target);
    }
    pipewire::library().pw_stream_queue_buffer(capture_->get(), source);
}

} // namespace parvex::platform
