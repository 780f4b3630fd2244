#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Path.h"
#include "platform/linux/core/RunLoop.h"

#include <optional>
#include <vector>

namespace parvex {
class FileSystem;
} // namespace parvex

/// One request and one reply a connection, unless the server keeps its connections, over a Unix socket. A message is
/// its length in four big-endian bytes, and then its bytes. Only the socket's own name counts against the kernel's
/// short limit for a path, not its folder.
namespace parvex::platform::channel {

/// What a socket's buffer takes at once, so that a server never waits for a client to read.
inline constexpr std::size_t replyLimit = 65'536;

class ChannelError : public Error {
public:
    explicit ChannelError(int errorNumber);

    int code; ///< `errno`: ETIMEDOUT, EMSGSIZE, EACCES for a peer we refuse, ECONNRESET for one that hung up, ...
};

/// The other end, as the kernel vouches for it.
struct Peer {
    int processIdentifier = 0;
    unsigned user = 0;
    unsigned group = 0;
    std::vector<unsigned> groups; ///< the supplementary ones
};

[[nodiscard]] bool isSameUser(const Peer& peer);

struct Options {
    std::size_t requestLimit = 1'048'576;
    /// For the whole exchange.
    Seconds timeout = 5s;
    /// Asked before a byte is read or written.
    std::function<bool(const Peer&)> accepts = isSameUser;
    unsigned socketPermissions = 0600; ///< when serving
    std::optional<unsigned> socketOwner;
    std::optional<unsigned> socketGroup;
    /// Whether a server answers every request of a connection, each in turn, rather than the first alone. Its handler
    /// then replies before it returns.
    bool keepsConnections = false;
};

/// Answers once; false when the client has given up meanwhile.
using Reply = std::function<bool(ByteView reply)>;
using Handler = std::function<void(const Peer& peer, ByteView request, const Reply& reply)>;

/// Takes over the path and serves on the loop's thread, which no client can hold up. Throws `Error`.
Subscription serve(RunLoop& loop, const FileSystem& files, const Path& socket, Options options, Handler handler);

/// Blocks until the reply is there. Any thread. Throws `ChannelError`.
Bytes request(const Path& socket, ByteView message, const Options& options = {});

} // namespace parvex::platform::channel
