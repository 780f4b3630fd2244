#include "finder-extension/thunar/ExtensionHost.h"

#include "libs/foundation/Json.h"
#include "platform/linux/core/Spawn.h"

#include <algorithm>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace parvex::finder {
namespace {

constexpr std::size_t maximumLineBytes = 33'554'432;
constexpr std::size_t maximumSelectedItems = 4096;

bool wouldBlock() {
    return errno == EAGAIN || errno == EINTR;
}

std::vector<Path> foldersIn(const Value& urls) {
    std::vector<Path> folders;
    for (const Url& url : coding::decode<std::vector<Url>>(urls)) {
        if (const auto folder = url.filePath()) {
            folders.push_back(*folder);
        }
    }
    return folders;
}

} // namespace

ExtensionHost::ExtensionHost(Path program, Callbacks callbacks, Patience patience)
    : program_(std::move(program)), callbacks_(std::move(callbacks)), patience_(patience) {}

void ExtensionHost::start() {
    // A socket in place of two pipes: writing to it can be told not to raise SIGPIPE in the file manager.
    std::array<int, 2> ends{};
    if (connection_ || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        return;
    }
    platform::Descriptor ours(ends[0]);
    const platform::Descriptor theirs(ends[1]);
    try {
        const int process =
            platform::spawn({program_}, {.input = theirs.get(), .output = theirs.get(), .error = STDERR_FILENO});
        connection_ = Connection{.process = process, .socket = std::move(ours), .awaitedSince = Instant::clock::now()};
    } catch (const platform::LaunchError&) {
        return;
    }
    connection_->watching = callbacks_.watch(connection_->socket.get(), [this] { receive(); });
}

ExtensionHost::Menu ExtensionHost::menu(std::string_view kind, const std::vector<Url>& selected, const Url& targeted) {
    const Instant now = Instant::clock::now();
    const Instant deadline = now + std::chrono::duration_cast<Instant::duration>(patience_.answer);
    receive();
    if (connection_ && connection_->awaitedSince) {
        if (const Seconds silence = now - *connection_->awaitedSince; silence >= patience_.stall) {
            stop();
        } else if (silence >= patience_.answer) {
            // It has held up one menu already.
            flush();
            return {};
        }
    }
    start();
    if (!waitForAnswer(deadline) || !observes(targeted)) {
        return {};
    }
    const std::vector items(selected.begin(), selected.begin() + std::min(selected.size(), maximumSelectedItems));
    connection_->awaitedSince = now;
    send(Value::Object{{"type", "menu"},
                       {"menu", ++latestMenu_},
                       {"kind", kind},
                       {"selected", coding::encode(items)},
                       {"targeted", targeted.text()}});
    return waitForAnswer(deadline) ? Menu{latestMenu_, std::move(connection_->answer)} : Menu();
}

void ExtensionHost::click(std::int64_t menu, std::int64_t item) {
    if (connection_) {
        send(Value::Object{{"type", "click"}, {"menu", menu}, {"item", item}});
    }
}

void ExtensionHost::stop() {
    if (!connection_) {
        return;
    }
    // Otherwise the end of its input ends it, after the last click is carried out.
    if (connection_->awaitedSince) {
        ::kill(connection_->process, SIGKILL);
    }
    std::thread([process = connection_->process] { TEMP_FAILURE_RETRY(::waitpid(process, nullptr, 0)); }).detach();
    connection_.reset();
}

bool ExtensionHost::waitForAnswer(Instant deadline) {
    while (connection_ && connection_->awaitedSince) {
        const auto timeLeft = std::chrono::ceil<std::chrono::milliseconds>(deadline - Instant::clock::now());
        if (timeLeft <= 0ms) {
            return false;
        }
        pollfd request{connection_->socket.get(),
                       static_cast<short>(connection_->unsent.empty() ? POLLIN : POLLIN | POLLOUT)};
        ::poll(&request, 1, static_cast<int>(timeLeft.count()));
        flush();
        receive();
    }
    return connection_.has_value();
}

bool ExtensionHost::observes(const Url& folder) const {
    const auto path = folder.filePath();
    return path && std::ranges::any_of(connection_->observedFolders, [&](const Path& observed) {
               return *path == observed || isInside(*path, observed);
           });
}

void ExtensionHost::send(const Value& message) {
    connection_->unsent.append(asText(json::write(message))).push_back('\n');
    flush();
}

void ExtensionHost::flush() {
    std::string& unsent = connection_->unsent;
    // A failure shows when reading.
    const ssize_t count = ::send(connection_->socket.get(), unsent.data(), unsent.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    unsent.erase(0, std::max<ssize_t>(count, 0));
}

void ExtensionHost::receive() {
    if (!connection_) {
        return;
    }
    std::array<char, 65'536> buffer;
    const ssize_t count = ::recv(connection_->socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0 && wouldBlock()) {
        return;
    }
    std::string& line = connection_->unfinishedLine;
    if (count <= 0 || line.size() > maximumLineBytes) {
        stop();
        return;
    }
    for (const char character : std::string_view(buffer.data(), count)) {
        if (character != '\n') {
            line += character;
            continue;
        }
        try {
            handle(json::parse(asBytes(std::exchange(line, {}))));
        } catch (const CodingError&) {
            continue;
        }
    }
}

void ExtensionHost::handle(const Value& message) {
    const auto has = [&](std::string_view name, const Value& value) {
        const Value* member = message.find(name);
        return member != nullptr && *member == value;
    };
    if (has("type", "ready")) {
        connection_->awaitedSince.reset();
    } else if (const Value* folders = message.find("folders"); folders != nullptr && has("type", "observe")) {
        connection_->observedFolders = foldersIn(*folders);
    } else if (const auto* text = memberAs<std::string>(message, "text"); text != nullptr && has("type", "copy")) {
        callbacks_.copy(*text);
    } else if (has("type", "menu") && has("menu", latestMenu_)) {
        const auto* items = memberAs<Value::Array>(message, "items");
        connection_->answer = items != nullptr ? *items : Value::Array();
        connection_->awaitedSince.reset();
    }
}

} // namespace parvex::finder
