#include "platform/linux/pipewire/PipeWireGraph.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "platform/linux/pipewire/PipeWireLibrary.h"

#include <algorithm>
#include <array>

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>

namespace parvex::platform {

namespace {

using Properties = PipeWireGraph::Properties;

constexpr std::string_view playbackClass = "Stream/Output/Audio";
constexpr std::string_view recordingClass = "Stream/Input/Audio";
/// The session manager makes the default output of either: a device that plays and records is an output too.
constexpr std::array<std::string_view, 2> outputClasses = {"Audio/Sink", "Audio/Duplex"};
constexpr char targetKey[] = "target.object";
/// An output by its number: in the table, as the session manager remembers one for a program's next streams, and on
/// the streams of older programs.
constexpr char tableNodeTargetKey[] = "target.node";
constexpr char nodeTargetKey[] = "node.target";
/// Names the default output in place of a target.
constexpr std::string_view defaultTarget = "-1";
/// What the session manager makes while there is no output, and removes as soon as there is one: ours included.
constexpr std::string_view standInOutput = "auto_null";
/// A server that is silent for this long is not waited for; it is heard when it speaks.
constexpr int patienceMilliseconds = 500;
/// How long the server may take to tell back what was written to the table of defaults.
constexpr Seconds echoPatience = 2s;
/// How often the table is read again while the server does not tell of its changes.
constexpr Seconds rereadInterval = 2s;

void merge(Properties& properties, const spa_dict* more) {
    for (const spa_dict_item& item :
         std::span(more != nullptr ? more->items : nullptr, more != nullptr ? more->n_items : 0)) {
        properties[item.key] = item.value != nullptr ? item.value : "";
    }
}

std::string valueOf(const Properties& properties, std::string_view key) {
    const auto found = properties.find(key);
    return found != properties.end() ? found->second : std::string();
}

PipeWireGraph::Owner ownerOf(const Properties& properties) {
    return {static_cast<int>(text::parseInteger(valueOf(properties, PW_KEY_APP_PROCESS_ID)).value_or(0)),
            valueOf(properties, PW_KEY_APP_PROCESS_BINARY)};
}

struct DefaultDevice {
    std::string name;

    static void members(auto& member) { member("name", &DefaultDevice::name); }
};

bool isOutputClass(std::string_view mediaClass) {
    return std::ranges::find(outputClasses, mediaClass) != outputClasses.end();
}

} // namespace

/// A client, a node or the table of defaults, with its properties kept up to date.
struct PipeWireGraph::Object {
    explicit Object(void* bound) : proxy(static_cast<pw_proxy*>(bound)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ~Object() {
        spa_hook_remove(&listener);
        pipewire::library().pw_proxy_destroy(proxy);
    }

    [[nodiscard]] std::string operator[](std::string_view key) const { return valueOf(properties, key); }

    pw_proxy* proxy;
    spa_hook listener{};
    Properties properties;
    bool isRunning = false;
};

struct PipeWireGraph::Connection {
    Connection() {
        // Without the library there is no sound server to reach, as when none runs.
        if (pipewire::loadedLibrary() == nullptr) {
            return;
        }
        pipewire::library().pw_init(nullptr, nullptr);
        loop = pipewire::library().pw_loop_new(nullptr);
        if (loop != nullptr) {
            pw_loop_enter(loop);
            context = pipewire::library().pw_context_new(loop, nullptr, 0);
        }
        core = context != nullptr ? pipewire::library().pw_context_connect(context, nullptr, 0) : nullptr;
        streamCore = core != nullptr ? pipewire::library().pw_context_connect(context, nullptr, 0) : nullptr;
        registry = streamCore != nullptr ? pw_core_get_registry(core, PW_VERSION_REGISTRY, 0) : nullptr;
        isConnected = registry != nullptr;
        if (isConnected) {
            listen();
        }
    }

    ~Connection() {
        clients.clear();
        nodes.clear();
        defaults.reset();
        formerDefaults.reset();
        if (registry != nullptr) {
            spa_hook_remove(&registryListener);
            spa_hook_remove(&coreListener);
            spa_hook_remove(&streamCoreListener);
            // Disconnecting only marks the proxies that are still ours as removed: each must be destroyed too.
            pipewire::library().pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        // The context takes its connections with it.
        if (context != nullptr) {
            pipewire::library().pw_context_destroy(context);
        }
        if (loop != nullptr) {
            pw_loop_leave(loop);
            pipewire::library().pw_loop_destroy(loop);
        }
    }

    static Connection& of(void* data) { return *static_cast<Connection*>(data); }

    void listen() {
        static constexpr auto lose = [](void* data, std::uint32_t id, int, int code, const char*) {
            of(data).isConnected &= id != PW_ID_CORE || code != -EPIPE;
        };
        static constexpr pw_core_events coreEvents{
            .version = PW_VERSION_CORE_EVENTS,
            .done = [](void* data, std::uint32_t, int sequence) { of(data).answeredSequence = sequence; },
            .error = lose,
        };
        // Either connection lost is the server lost.
        static constexpr pw_core_events streamCoreEvents{.version = PW_VERSION_CORE_EVENTS, .error = lose};
        static constexpr pw_registry_events registryEvents{
            .version = PW_VERSION_REGISTRY_EVENTS,
            .global = [](void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* properties) { of(data).add(id, type, properties); },
            .global_remove = [](void* data, std::uint32_t id) { of(data).remove(id); },
        };
        pw_core_add_listener(core, &coreListener, &coreEvents, this);
        pw_core_add_listener(streamCore, &streamCoreListener, &streamCoreEvents, this);
        pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    }

    void add(std::uint32_t id, const char* type, const spa_dict* announced) {
        static constexpr pw_client_events clientEvents{
            .version = PW_VERSION_CLIENT_EVENTS,
            .info = [](void* data,
                       const pw_client_info* info) { merge(static_cast<Object*>(data)->properties, info->props); },
        };
        static constexpr pw_node_events nodeEvents{
            .version = PW_VERSION_NODE_EVENTS,
            .info =
                [](void* data, const pw_node_info* info) {
                    merge(static_cast<Object*>(data)->properties, info->props);
                    static_cast<Object*>(data)->isRunning = info->state == PW_NODE_STATE_RUNNING;
                },
        };
        Properties properties;
        merge(properties, announced);
        const auto bind = [&](std::unique_ptr<Object>& slot, std::uint32_t version, const void* events) {
            slot = std::make_unique<Object>(pw_registry_bind(registry, id, type, version, 0));
            slot->properties = properties;
            pipewire::library().pw_proxy_add_object_listener(slot->proxy, &slot->listener, events, slot.get());
        };
        const std::string_view kind = type;
        const std::string mediaClass = valueOf(properties, PW_KEY_MEDIA_CLASS);
        if (kind == PW_TYPE_INTERFACE_Client) {
            bind(clients[id], PW_VERSION_CLIENT, &clientEvents);
        } else if (kind == PW_TYPE_INTERFACE_Node &&
                   (mediaClass == playbackClass || mediaClass == recordingClass || isOutputClass(mediaClass))) {
            bind(nodes[id], PW_VERSION_NODE, &nodeEvents);
        } else if (kind == PW_TYPE_INTERFACE_Metadata && valueOf(properties, PW_KEY_METADATA_NAME) == "default") {
            formerDefaults.reset();
            bindDefaults(id);
        }
    }

    void bindDefaults(std::uint32_t id) {
        static constexpr pw_metadata_events defaultsEvents{
            .version = PW_VERSION_METADATA_EVENTS,
            .property =
                [](void* data, std::uint32_t subject, const char* key, const char*, const char* value) {
                    of(data).hasHeardDefaults = true;
                    of(data).setDefault(subject, key, value);
                    return 0;
                },
        };
        defaults = std::make_unique<Object>(
            pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
        pipewire::library().pw_proxy_add_object_listener(defaults->proxy, &defaults->listener, &defaultsEvents, this);
        defaultsId = id;
    }

    /// A new binding is told the whole table, whatever the server still tells the older ones. The one before stays
    /// bound until the next time: dropping a binding before the session manager has answered for it is what leaves
    /// the table silent.
    void bindDefaultsAgain() {
        if (defaults) {
            formerDefaults = std::move(defaults);
            bindDefaults(defaultsId);
        }
    }

    void remove(std::uint32_t id) {
        clients.erase(id);
        nodes.erase(id);
        defaultsBySubject.erase(id);
        if (defaults && id == defaultsId) {
            defaults.reset();
            formerDefaults.reset();
            defaultsBySubject.clear();
        }
    }

    void setDefault(std::uint32_t subject, const char* key, const char* value) {
        if (key == nullptr) {
            defaultsBySubject.erase(subject);
        } else {
            defaultsBySubject[subject][key] = value != nullptr ? value : "";
        }
    }

    [[nodiscard]] std::string defaultOf(std::uint32_t subject, std::string_view key) const {
        const auto found = defaultsBySubject.find(subject);
        return found != defaultsBySubject.end() ? valueOf(found->second, key) : std::string();
    }

    [[nodiscard]] const Object* outputNamed(std::string_view name) const {
        for (const auto& [id, node] : nodes) {
            if (isOutputClass((*node)[PW_KEY_MEDIA_CLASS]) && (*node)[PW_KEY_NODE_NAME] == name) {
                return node.get();
            }
        }
        return nullptr;
    }

    /// An output, or a stream, by its number.
    [[nodiscard]] const Object* nodeNumbered(std::string_view number) const {
        const auto found = nodes.find(static_cast<std::uint32_t>(text::parseInteger(number).value_or(PW_ID_ANY)));
        return found != nodes.end() ? found->second.get() : nullptr;
    }

    /// Real ones: neither ours nor the session manager's stand-in.
    [[nodiscard]] bool hasOutputs() const {
        return std::ranges::any_of(nodes, [](const auto& entry) {
            const Object& node = *entry.second;
            const std::string name = node[PW_KEY_NODE_NAME];
            return isOutputClass(node[PW_KEY_MEDIA_CLASS]) && !name.starts_with(ownNodePrefix) && name != standInOutput;
        });
    }

    void roundTrip() {
        const int sequence = pw_core_sync(core, PW_ID_CORE, 0);
        while (isConnected && answeredSequence != sequence && pw_loop_iterate(loop, patienceMilliseconds) > 0) {
        }
    }

    pw_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    /// The one that our own streams are made on, apart from the one that binds the session manager's table. The server
    /// reads nothing more from a client whose binding of the table waits for the session manager's answer, while the
    /// session manager, configuring one of our streams, waits for the answer of the client that made it: on one
    /// connection, each would wait for the other for good. This one binds nothing, so it is never kept waiting.
    pw_core* streamCore = nullptr;
    pw_registry* registry = nullptr;
    spa_hook coreListener{};
    spa_hook streamCoreListener{};
    spa_hook registryListener{};
    bool isConnected = false;
    std::optional<int> answeredSequence;

    std::map<std::uint32_t, std::unique_ptr<Object>> clients;
    std::map<std::uint32_t, std::unique_ptr<Object>> nodes;
    std::unique_ptr<Object> defaults;
    std::unique_ptr<Object> formerDefaults;
    std::uint32_t defaultsId = 0;
    std::map<std::uint32_t, Properties> defaultsBySubject;
    /// Whether the server has told of the table since this was last cleared.
    bool hasHeardDefaults = false;
};

PipeWireGraph::PipeWireGraph(RunLoop& runLoop) : runLoop_(runLoop), connection_(std::make_unique<Connection>()) {}

PipeWireGraph::~PipeWireGraph() = default;

std::shared_ptr<PipeWireGraph> PipeWireGraph::connect(RunLoop& runLoop) {
    auto graph = std::make_shared<PipeWireGraph>(runLoop);
    if (!graph->isConnected()) {
        return nullptr;
    }
    // The first answer lists the objects, and the second brings the properties of those that were then bound.
    graph->connection_->roundTrip();
    graph->connection_->roundTrip();
    graph->watch_ = runLoop.watch(pw_loop_get_fd(graph->connection_->loop), graph->eventHandler());
    return graph->isConnected() ? graph : nullptr;
}

Task PipeWireGraph::eventHandler() {
    return [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            pw_loop_iterate(self->connection_->loop, 0);
            // The session manager makes one of the outputs the default as soon as there is any: a table that still
            // names none of them a moment later has stopped telling us of its changes.
            if (self->isConnected() && self->namesNoOutput()) {
                self->awaitEcho();
            }
            self->didChange_.emit();
        }
    };
}

bool PipeWireGraph::isConnected() const {
    return connection_->isConnected;
}

std::vector<PipeWireGraph::Client> PipeWireGraph::clients() const {
    std::vector<Client> found;
    for (const auto& [id, client] : connection_->clients) {
        found.push_back({ownerOf(client->properties), client->properties});
    }
    return found;
}

std::vector<PipeWireGraph::Stream> PipeWireGraph::playbackStreams() const {
    return streamsOfClass(playbackClass);
}

std::vector<PipeWireGraph::Stream> PipeWireGraph::recordingStreams() const {
    return streamsOfClass(recordingClass);
}

std::vector<PipeWireGraph::Stream> PipeWireGraph::streamsOfClass(std::string_view mediaClass) const {
    std::vector<Stream> streams;
    for (const auto& [id, node] : connection_->nodes) {
        // A stream in a link group is the far end of a filter, our taps' included: sending it through a tap could
        // close a loop.
        if ((*node)[PW_KEY_MEDIA_CLASS] != mediaClass || !(*node)[PW_KEY_NODE_LINK_GROUP].empty()) {
            continue;
        }
        // PulseAudio programs describe themselves on the stream, native ones on the client.
        Properties properties = node->properties;
        const auto clientId = static_cast<std::uint32_t>(text::parseInteger((*node)[PW_KEY_CLIENT_ID]).value_or(0));
        if (const auto client = connection_->clients.find(clientId); client != connection_->clients.end()) {
            properties.insert(client->second->properties.begin(), client->second->properties.end());
        }
        Owner owner = ownerOf(properties);
        streams.push_back(
            {id, (*node)[PW_KEY_OBJECT_SERIAL], std::move(owner), node->isRunning, std::move(properties)});
    }
    return streams;
}

std::optional<AudioOutputDevice> PipeWireGraph::defaultOutput() const {
    const auto chosen =
        json::tryDecode<DefaultDevice>(asBytes(connection_->defaultOf(PW_ID_CORE, "default.audio.sink")));
    // With no real output left, the session manager settles for one of our taps, or for a stand-in that a tap would
    // take the place of.
    const bool isReal = chosen && !chosen->name.starts_with(ownNodePrefix) && chosen->name != standInOutput;
    const Object* output = isReal ? connection_->outputNamed(chosen->name) : nullptr;
    if (output == nullptr || !isConnected()) {
        return std::nullopt;
    }
    const std::string description = (*output)[PW_KEY_NODE_DESCRIPTION];
    return AudioOutputDevice{chosen->name, description.empty() ? chosen->name : description};
}

bool PipeWireGraph::namesNoOutput() const {
    return connection_->hasOutputs() && !defaultOutput();
}

bool PipeWireGraph::hasOutput(std::string_view name) const {
    return connection_->outputNamed(name) != nullptr;
}

std::optional<std::string> PipeWireGraph::target(std::uint32_t stream) const {
    std::string serial = connection_->defaultOf(stream, targetKey);
    return serial.empty() ? std::nullopt : std::optional(std::move(serial));
}

std::optional<std::string> PipeWireGraph::chosenOutput(const Stream& stream) const {
    // The table comes before the stream's own properties, and an output by serial or name before one by number. One
    // by number is that very output, which its serial names too; a name would also take a later output of that name.
    const auto serialOf = [this](const std::string& number) {
        const Object* node = connection_->nodeNumbered(number);
        return node != nullptr ? (*node)[PW_KEY_OBJECT_SERIAL] : std::string();
    };
    std::string chosen = connection_->defaultOf(stream.id, targetKey);
    // One of ours stands in the table in place of the output, which the session manager may still name by number.
    if (chosen.starts_with(ownNodePrefix)) {
        chosen.clear();
    }
    if (chosen.empty()) {
        chosen = connection_->defaultOf(stream.id, tableNodeTargetKey);
        chosen = chosen.empty() || chosen == defaultTarget ? chosen : serialOf(chosen);
    }
    if (chosen.empty()) {
        chosen = valueOf(stream.properties, targetKey);
    }
    if (chosen.empty()) {
        chosen = valueOf(stream.properties, nodeTargetKey);
        chosen = text::parseInteger(chosen) && chosen != defaultTarget ? serialOf(chosen) : chosen;
    }
    // A loopback of a run of ours that ended without taking its streams back is gone.
    if (chosen.empty() || chosen == defaultTarget || chosen.starts_with(ownNodePrefix)) {
        return std::nullopt;
    }
    return chosen;
}

void PipeWireGraph::setTarget(std::uint32_t stream, const std::optional<std::string>& target) {
    if (!isConnected() || !connection_->defaults) {
        return;
    }
    auto* defaults = reinterpret_cast<pw_metadata*>(connection_->defaults->proxy);
    // The session manager remembers for the program's next streams the output of the entry written last, and forgets
    // it for an entry that names none by number: ours by name, or one taken away. Where it sent the stream itself, to
    // the output that it remembered, the table names that one by number; it is named last again, and stays remembered.
    const std::string rememberedNumber = connection_->defaultOf(stream, tableNodeTargetKey);
    const Object* remembered =
        rememberedNumber != defaultTarget ? connection_->nodeNumbered(rememberedNumber) : nullptr;
    if (remembered != nullptr &&
        (!isOutputClass((*remembered)[PW_KEY_MEDIA_CLASS]) || (*remembered)[PW_KEY_OBJECT_SERIAL].empty())) {
        remembered = nullptr;
    }
    // In place of no entry, one for the output that the stream then plays on.
    const std::optional<std::string> written =
        target || remembered == nullptr ? target : std::optional((*remembered)[PW_KEY_OBJECT_SERIAL]);
    const bool isNumbered = written && text::parseInteger(*written);
    // The server tells only of a write that changes the table: one that leaves it as it is has no echo to wait for.
    const bool changesTable = connection_->defaultOf(stream, targetKey) != written.value_or("");
    pw_metadata_set_property(defaults, stream, targetKey, isNumbered ? "Spa:Id" : (written ? "Spa:String" : nullptr),
                             written ? written->c_str() : nullptr);
    connection_->setDefault(stream, targetKey, written ? written->c_str() : nullptr);
    if (!changesTable) {
        return;
    }
    if (!isNumbered && remembered != nullptr) {
        // Only a write that changes the entry is told of.
        pw_metadata_set_property(defaults, stream, tableNodeTargetKey, nullptr, nullptr);
        pw_metadata_set_property(defaults, stream, tableNodeTargetKey, "Spa:Id", rememberedNumber.c_str());
    }
    if (target && remembered == nullptr) {
        readAgainForLateNaming();
    }
    awaitEcho();
}

void PipeWireGraph::readAgainForLateNaming() {
    if (isRereadingDefaults_ || isAwaitingLateNaming_) {
        return;
    }
    isAwaitingLateNaming_ = true;
    lateNamingCheck_ = runLoop_.after(echoPatience, [this] {
        isAwaitingLateNaming_ = false;
        if (!isRereadingDefaults_) {
            rereadDefaults();
        }
    });
}

void PipeWireGraph::awaitEcho() {
    if (isRereadingDefaults_ || isAwaitingEcho_) {
        return;
    }
    isAwaitingEcho_ = true;
    connection_->hasHeardDefaults = false;
    echoCheck_ = runLoop_.after(echoPatience, [this] {
        isAwaitingEcho_ = false;
        // Some servers stop telling a binding of changes to the table, the default output's among them, once another
        // client has left too early; some tell it of a few changes and not of others.
        if ((!connection_->hasHeardDefaults || namesNoOutput()) && isConnected()) {
            isRereadingDefaults_ = true;
            rereading_ = runLoop_.every(rereadInterval, [this] { rereadDefaults(); });
            rereadDefaults();
        }
    });
}

void PipeWireGraph::rereadDefaults() {
    if (isConnected()) {
        connection_->bindDefaultsAgain();
        flush();
    }
}

void PipeWireGraph::flush() {
    pw_loop_iterate(connection_->loop, 0);
    // That may have read the loss of the connection, after which the descriptor never stirs again.
    runLoop_.post(eventHandler());
}

pw_core* PipeWireGraph::streamCore() const {
    return connection_->streamCore;
}

void PipeWireGraph::runOnAudioThread(const std::function<void()>& work) {
    const auto run = [](spa_loop*, bool, std::uint32_t, const void*, std::size_t, void* data) {
        (*static_cast<const std::function<void()>*>(data))();
        return 0;
    };
    pipewire::library().pw_data_loop_invoke(pipewire::library().pw_context_get_data_loop(connection_->context), run, 0,
                                            nullptr, 0, true, const_cast<std::function<void()>*>(&work));
}

} // namespace parvex::platform
