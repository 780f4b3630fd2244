#pragma once

#include "libs/foundation/Signal.h"
#include "libs/foundation/Url.h"
#include "libs/foundation/Value.h"
#include "platform/linux/core/Descriptor.h"

namespace parvex::finder {

/// The file manager's end of docs/finder-extension-protocol.md, for one extension. It starts the program when it is
/// needed, and again after it has ended or stalled. No call waits longer than its patience. One thread only.
class ExtensionHost {
public:
    struct Callbacks {
        /// Has the handler called whenever the descriptor can be read.
        std::function<Subscription(int descriptor, std::function<void()> handler)> watch;
        std::function<void(const std::string& text)> copy;
    };

    struct Patience {
        Seconds answer = 500ms; ///< how long a menu may be held up
        Seconds stall = 30s;    ///< after how long a silent extension is replaced
    };

    struct Menu {
        std::int64_t number = 0;
        Value::Array items; ///< as the extension sent them
    };

    ExtensionHost(Path program, Callbacks callbacks, Patience patience);
    ExtensionHost(const ExtensionHost&) = delete;
    ExtensionHost& operator=(const ExtensionHost&) = delete;
    ~ExtensionHost() { stop(); }

    /// Spares the first menu the wait. It does nothing while the program runs.
    void start();
    /// Without items when the folder is not observed, or when no answer comes in time.
    [[nodiscard]] Menu menu(std::string_view kind, const std::vector<Url>& selected, const Url& targeted);
    void click(std::int64_t menu, std::int64_t item);

private:
    /// All that goes with one run of the program.
    struct Connection {
        int process = 0;
        platform::Descriptor socket;
        Subscription watching;
        std::string unsent;
        std::string unfinishedLine;
        std::vector<Path> observedFolders;
        /// While it owes us its "ready" or a menu.
        std::optional<Instant> awaitedSince;
        Value::Array answer;
    };

    void stop();
    /// False when the extension has gone, or still owes something at the deadline.
    [[nodiscard]] bool waitForAnswer(Instant deadline);
    [[nodiscard]] bool observes(const Url& folder) const;
    void send(const Value& message);
    void flush();
    void receive();
    void handle(const Value& message);

    Path program_;
    Callbacks callbacks_;
    Patience patience_;
    std::int64_t latestMenu_ = 0;
    std::optional<Connection> connection_;
};

/// Null unless the object has that member, of that type.
template <class Type>
[[nodiscard]] const Type* memberAs(const Value& object, std::string_view name) {
    const Value* member = object.find(name);
    return member != nullptr ? member->as<Type>() : nullptr;
}

} // namespace parvex::finder
