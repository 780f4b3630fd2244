#include "platform/linux/core/DisplayConfigChannel.h"

#include "platform/linux/core/SocketChannel.h"

#include <cerrno>
#include <system_error>

namespace parvex::platform::display_config_channel {

namespace {

using Case = DaemonConnectionError::Case;
using PathLength = std::uint32_t;

constexpr std::size_t headerSize = 1 + sizeof(PathLength);

bool isRootOrSameUser(const channel::Peer& peer) {
    return peer.user == 0 || channel::isSameUser(peer);
}

std::optional<DaemonReply> decodedReply(ByteView bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    if (bytes.front() > 1) {
        throw DaemonConnectionError(Case::notTheDaemon, std::generic_category().message(EPROTO));
    }
    const std::string message(asText(bytes.subspan(1)));
    return DaemonReply{bytes.front() == 1, message.empty() ? std::nullopt : std::optional(message)};
}

} // namespace

Path standardSocket() {
    return Path("/run") / machServiceName;
}

Bytes Request::encoded() const {
    Bytes message{static_cast<std::uint8_t>(method)};
    appendBigEndian(message, static_cast<PathLength>(path.size()));
    append(message, asBytes(path));
    append(message, propertyListData);
    return message;
}

std::optional<Request> Request::decoded(ByteView message) {
    if (message.size() < headerSize || Method{message.front()} > Method::removeDisplayOverride) {
        return std::nullopt;
    }
    const auto pathLength = readBigEndian<PathLength>(message.subspan(1));
    const ByteView body = message.subspan(headerSize);
    if (pathLength > body.size()) {
        return std::nullopt;
    }
    return Request{Method{message.front()}, asText(body.first(pathLength)), body.subspan(pathLength)};
}

Bytes encodedReply(const DaemonReply& reply) {
    Bytes bytes{static_cast<std::uint8_t>(reply.success)};
    append(bytes, asBytes(reply.message.value_or("")));
    return bytes;
}

std::optional<DaemonReply> Connection::send(const Request& request, Seconds timeout) const {
    try {
        return decodedReply(
            channel::request(socket_, request.encoded(),
                             {.requestLimit = requestLimit, .timeout = timeout, .accepts = isRootOrSameUser}));
    } catch (const channel::ChannelError& error) {
        throw DaemonConnectionError(error.code == ETIMEDOUT ? Case::timedOut : Case::unreachable, error.what());
    }
}

} // namespace parvex::platform::display_config_channel
