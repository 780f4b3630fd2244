#include "platform/linux/core/SocketChannel.h"

#include "libs/foundation/FileSystem.h"
#include "platform/linux/core/Descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace parvex::platform::channel {
namespace {

using Length = std::uint32_t;

constexpr std::size_t connectionLimit = 32;
constexpr std::size_t readSize = 16'384;

int checked(int result) {
    if (result < 0) {
        throw ChannelError(errno);
    }
    return result;
}

/// Reaches the socket through a descriptor of its folder, since `sun_path` holds only 108 bytes.
class Address {
public:
    explicit Address(const Path& socket)
        : folder_(checked(open(parentFolder(socket).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))) {
        const std::string path = fmt::format("/proc/self/fd/{}/{}", folder_.get(), lastComponent(socket));
        if (path.size() >= sizeof address_.sun_path) {
            throw ChannelError(ENAMETOOLONG);
        }
        path.copy(address_.sun_path, path.size());
    }

    [[nodiscard]] const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }

private:
    Descriptor folder_;
    sockaddr_un address_{.sun_family = AF_UNIX};
};

std::optional<Peer> acceptedPeer(int socket, const Options& options) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return std::nullopt;
    }
    Peer peer{credentials.pid, credentials.uid, credentials.gid, std::vector<unsigned>(16)};
    for (;;) {
        auto length = static_cast<socklen_t>(peer.groups.size() * sizeof(gid_t));
        if (getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, peer.groups.data(), &length) == 0) {
            peer.groups.resize(length / sizeof(gid_t));
            break;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
        peer.groups.resize(length / sizeof(gid_t));
    }
    return options.accepts(peer) ? std::optional(std::move(peer)) : std::nullopt;
}

Bytes framed(ByteView message) {
    Bytes frame;
    appendBigEndian(frame, static_cast<Length>(message.size()));
    append(frame, message);
    return frame;
}

/// Gathers one message from as many reads as it takes, and allocates only by what arrives.
class MessageReader {
public:
    explicit MessageReader(std::size_t limit) : limit_(limit) {}

    /// Reads once; the first message when that completed it.
    std::optional<Bytes> read(int socket) {
        std::array<std::uint8_t, readSize> buffer{};
        const ssize_t count = recv(socket, buffer.data(), buffer.size(), 0);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            throw ChannelError(count == 0 ? ECONNRESET : errno);
        }
        append(received_, std::span(buffer).first(std::max<ssize_t>(count, 0)));
        return next();
    }

    /// Takes the oldest whole message out of what was read.
    std::optional<Bytes> next() {
        if (received_.size() < sizeof(Length)) {
            return std::nullopt;
        }
        const auto length = readBigEndian<Length>(received_);
        if (length > limit_) {
            throw ChannelError(EMSGSIZE);
        }
        const ByteView body = ByteView(received_).subspan(sizeof(Length));
        if (body.size() < length) {
            return std::nullopt;
        }
        Bytes message = toBytes(body.first(length));
        received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(sizeof(Length) + length));
        return message;
    }

private:
    std::size_t limit_;
    Bytes received_;
};

class Server : public std::enable_shared_from_this<Server> {
public:
    Server(RunLoop& loop, const FileSystem& files, Path path, Options options, Handler handler)
        : loop_(loop),
          files_(files),
          path_(std::move(path)),
          options_(std::move(options)),
          handler_(std::move(handler)),
          listener_(checked(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))) {
        files_.removeFile(path_);
        checked(bind(listener_.get(), Address(path_).get(), sizeof(sockaddr_un)));
        if (options_.socketOwner || options_.socketGroup) {
            if (lchown(path_.c_str(), options_.socketOwner.value_or(-1), options_.socketGroup.value_or(-1)) != 0) {
                throw ChannelError(errno);
            }
        }
        files_.setPermissions(path_, options_.socketPermissions);
        inode_ = inodeAtPath();
        checked(listen(listener_.get(), SOMAXCONN));
        watch_ = loop_.watch(listener_.get(), [this] { acceptConnection(); });
    }

    /// A successor may have taken over the path already.
    ~Server() {
        if (inodeAtPath() == inode_) {
            files_.tryRemove(path_);
        }
    }

private:
    struct Connection {
        Descriptor socket;
        Peer peer;
        MessageReader reader;
        Subscription watch;
        Timer deadline;
    };

    [[nodiscard]] std::optional<std::uint64_t> inodeAtPath() const {
        try {
            const auto status = files_.status(path_);
            return status ? std::optional(status->inode) : std::nullopt;
        } catch (const FileError&) {
            return std::nullopt;
        }
    }

    void acceptConnection() {
        const int accepted = accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0) {
            return;
        }
        Descriptor socket(accepted);
        const auto peer = acceptedPeer(accepted, options_);
        if (!peer) {
            return;
        }
        // The oldest makes room, so that clients which only sit there cannot lock out one that speaks.
        if (connections_.size() == connectionLimit) {
            connections_.erase(connections_.begin());
        }
        const std::uint64_t number = nextNumber_++;
        connections_.emplace(number,
                             Connection{std::move(socket), *peer, MessageReader(options_.requestLimit),
                                        loop_.watch(accepted, [this, number] { readFrom(number); }),
                                        loop_.after(options_.timeout, [this, number] { connections_.erase(number); })});
    }

    void readFrom(std::uint64_t number) {
        Connection& connection = connections_.at(number);
        std::optional<Bytes> request;
        try {
            request = connection.reader.read(connection.socket.get());
        } catch (const ChannelError&) {
            connections_.erase(number);
        }
        if (!request) {
            return;
        }
        if (options_.keepsConnections) {
            answerInTurn(number, *std::move(request));
            return;
        }
        // The handler may end the server, so it is left nothing of ours to depend on.
        const auto socket = std::make_shared<Descriptor>(std::move(connection.socket));
        const Peer peer = connection.peer;
        const Handler handler = handler_;
        connections_.erase(number);
        handler(peer, *request, [socket](ByteView reply) {
            const Bytes frame = framed(reply);
            return reply.size() <= replyLimit &&
                   send(socket->get(), frame.data(), frame.size(), MSG_NOSIGNAL) == std::ssize(frame);
        });
    }

    /// Answers the request and each whole one read after it. A client that does not take its replies is hung up on.
    void answerInTurn(std::uint64_t number, Bytes request) {
        // The handler may end the server; it goes once we are done.
        const auto self = shared_from_this();
        for (std::optional<Bytes> next = std::move(request); next;) {
            const int socket = connections_.at(number).socket.get();
            bool replied = false;
            bool sent = false;
            handler_(connections_.at(number).peer, *next, [socket, &replied, &sent](ByteView reply) {
                if (std::exchange(replied, true)) {
                    return false;
                }
                const Bytes frame = framed(reply);
                sent = reply.size() <= replyLimit &&
                       send(socket, frame.data(), frame.size(), MSG_NOSIGNAL) == std::ssize(frame);
                return sent;
            });
            if (!sent || !connections_.contains(number)) {
                connections_.erase(number);
                return;
            }
            Connection& connection = connections_.at(number);
            connection.deadline = loop_.after(options_.timeout, [this, number] { connections_.erase(number); });
            try {
                next = connection.reader.next();
            } catch (const ChannelError&) {
                connections_.erase(number);
                return;
            }
        }
    }

    RunLoop& loop_;
    const FileSystem& files_;
    Path path_;
    Options options_;
    Handler handler_;
    Descriptor listener_;
    std::optional<std::uint64_t> inode_;
    Subscription watch_;
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t nextNumber_ = 0;
};

/// Lets the next blocking call on the socket wait for what is left of the time, and no longer.
void limitWaiting(int socket, std::chrono::time_point<std::chrono::steady_clock, Seconds> deadline) {
    const auto left = duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0us) {
        throw ChannelError(ETIMEDOUT);
    }
    const timeval limit{.tv_sec = left / 1s, .tv_usec = (left % 1s).count()};
    for (const int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
        checked(setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit));
    }
}

void throwUnlessWorthRetrying() {
    if (errno != EAGAIN && errno != EINTR) {
        throw ChannelError(errno);
    }
}

} // namespace

ChannelError::ChannelError(int errorNumber) : Error(std::generic_category().message(errorNumber)), code(errorNumber) {}

bool isSameUser(const Peer& peer) {
    return peer.user == geteuid();
}

Subscription serve(RunLoop& loop, const FileSystem& files, const Path& socket, Options options, Handler handler) {
    auto server = std::make_shared<Server>(loop, files, socket, std::move(options), std::move(handler));
    return Subscription([server = std::move(server)]() mutable { server.reset(); });
}

Bytes request(const Path& socket, ByteView message, const Options& options) {
    if (message.size() > options.requestLimit) {
        throw ChannelError(EMSGSIZE);
    }
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    const Address address(socket);
    const Descriptor connection(checked(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    limitWaiting(connection.get(), deadline);
    while (connect(connection.get(), address.get(), sizeof(sockaddr_un)) != 0) {
        throwUnlessWorthRetrying();
        limitWaiting(connection.get(), deadline);
    }
    if (!acceptedPeer(connection.get(), options)) {
        throw ChannelError(EACCES);
    }

    const Bytes frame = framed(message);
    for (ByteView rest = frame; !rest.empty();) {
        limitWaiting(connection.get(), deadline);
        if (const ssize_t count = send(connection.get(), rest.data(), rest.size(), MSG_NOSIGNAL); count >= 0) {
            rest = rest.subspan(count);
        } else {
            throwUnlessWorthRetrying();
        }
    }

    for (MessageReader reader(replyLimit);;) {
        limitWaiting(connection.get(), deadline);
        if (auto reply = reader.read(connection.get())) {
            return *std::move(reply);
        }
    }
}

} // namespace parvex::platform::channel
