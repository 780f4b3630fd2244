#pragma once

#include "platform/api/AudioSystem.h"
#include "platform/linux/core/RunLoop.h"

#include <map>

struct pw_core;

namespace parvex::platform {

/// The connections to PipeWire, and what the server has told of its clients, streams and outputs. Its events are
/// handled on the main thread, by the run loop.
class PipeWireGraph : public std::enable_shared_from_this<PipeWireGraph> {
public:
    using Properties = std::map<std::string, std::string, std::less<>>;

    /// Who is behind a client or a stream. A sandboxed program names its number inside the sandbox, so only the two
    /// together tell processes apart.
    struct Owner {
        int pid = 0;
        std::string program;

        auto operator<=>(const Owner&) const = default;
    };

    struct Client {
        Owner owner;
        Properties properties;
    };

    struct Stream {
        std::uint32_t id = 0; ///< given to another object as soon as this one has gone
        std::string serial;   ///< never given out again
        Owner owner;
        bool isRunning = false;
        Properties properties; ///< the stream's own, then its client's
    };

    /// Marks the nodes of our taps, which are neither outputs nor applications.
    static constexpr std::string_view ownNodePrefix = "parvex-tap.";

    /// Waits briefly for the server's first account of itself. Null when there is no server.
    [[nodiscard]] static std::shared_ptr<PipeWireGraph> connect(RunLoop& runLoop);
    explicit PipeWireGraph(RunLoop& runLoop);
    ~PipeWireGraph();

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] std::vector<Client> clients() const;
    [[nodiscard]] std::vector<Stream> playbackStreams() const;
    [[nodiscard]] std::vector<Stream> recordingStreams() const;
    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutput() const;
    /// Whether the server has announced an output of that name, which can then be made a target.
    [[nodiscard]] bool hasOutput(std::string_view name) const;

    /// The output that the session manager was told to link a stream to, by serial or by name; nothing stands for the
    /// default one.
    [[nodiscard]] std::optional<std::string> target(std::uint32_t stream) const;
    /// The output that the session manager sends the stream to when it is not the default one, by serial or by name, as
    /// it reads the table and the stream's own properties; past a tap of ours, to the output that it stands for.
    [[nodiscard]] std::optional<std::string> chosenOutput(const Stream& stream) const;
    /// The session manager remembers an output given by serial as the one that the user chose for every stream like
    /// this one (of the same program or role), and sends their next streams there. One given by name it does not
    /// remember, which suits an output that is not the user's choice; what it remembered before, it is told again.
    void setTarget(std::uint32_t stream, const std::optional<std::string>& target);
    /// Sends what is waiting, for when the run loop may not turn again. Observers hear later of what comes in
    /// meanwhile.
    void flush();

    /// After any event, the loss of the connection included.
    Subscription observe(std::function<void()> handler) const { return didChange_.subscribe(std::move(handler)); }

    /// The connection to make our own streams on. It is one of its own, which binds nothing, so that it answers the
    /// session manager's configuring of a stream whatever the graph's connection is waiting for.
    [[nodiscard]] pw_core* streamCore() const;
    /// Runs the work between two cycles of the audio thread, and waits for it.
    void runOnAudioThread(const std::function<void()>& work);

private:
    struct Object;
    struct Connection;

    /// Takes in what the server has sent and tells the observers, who may let go of the graph.
    [[nodiscard]] Task eventHandler();
    /// The server tells every binding of the table of defaults what is written to it. When this one hears nothing for
    /// a moment after our own write, or the table still names no output a moment after there is one, the table is read
    /// anew every few seconds from then on.
    void awaitEcho();
    /// The session manager names the output that it remembers for a new stream about when we take the stream, and
    /// the server may tell this binding of our write and not of the session manager's, which came first: the table is
    /// read anew once a moment after a stream was taken where the table named no output for it.
    void readAgainForLateNaming();
    /// Those of clients: not the far ends of filters.
    [[nodiscard]] std::vector<Stream> streamsOfClass(std::string_view mediaClass) const;
    /// Whether the table of defaults names none of the outputs that the server has announced, where there are some.
    [[nodiscard]] bool namesNoOutput() const;
    void rereadDefaults();

    RunLoop& runLoop_;
    std::unique_ptr<Connection> connection_;
    Signal<> didChange_;
    Subscription watch_;
    Timer echoCheck_;
    Timer rereading_;
    Timer lateNamingCheck_;
    bool isAwaitingEcho_ = false;
    bool isRereadingDefaults_ = false;
    bool isAwaitingLateNaming_ = false;
};

} // namespace parvex::platform
