#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Time.h"

namespace parvex::platform {

struct DaemonReply {
    bool success = false;
    std::optional<std::string> message;

    bool operator==(const DaemonReply&) const = default;
};

class DaemonConnectionError : public Error {
public:
    enum class Case {
        unreachable,
        notTheDaemon, ///< something answered, but not in the daemon's protocol
        timedOut,
    };

    DaemonConnectionError(Case kind, const std::string& description) : Error(description), kind(kind) {}

    Case kind;
};

/// The way to the privileged daemon that writes display overrides.
class DisplayConfigConnection : public Interface {
public:
    /// Blocks for one round trip. Nothing when the answer holds no result. Throws `DaemonConnectionError`.
    [[nodiscard]] virtual std::optional<DaemonReply>
    writeDisplayOverride(std::string_view path, ByteView propertyListData, Seconds timeout) = 0;
};

} // namespace parvex::platform
