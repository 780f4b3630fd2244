#pragma once

#include "libs/foundation/Path.h"
#include "platform/api/DisplayConfigConnection.h"

/// What passes between the application and the display-configuration daemon, as messages of a socket channel.
namespace parvex::platform::display_config_channel {

inline constexpr std::string_view machServiceName = "com.vellomarco.ParvexPro.DisplayConfigHelper";
/// Well above the largest override, so that one which is too large still gets its refusal in words.
inline constexpr std::size_t requestLimit = 16 * 1024 * 1024;

/// Where only root can listen.
[[nodiscard]] Path standardSocket();

/// One byte for the method, four big-endian ones for the length of the path, the path, and then the property list.
struct Request {
    enum class Method : std::uint8_t { ping, writeDisplayOverride, removeDisplayOverride };

    Method method = Method::ping;
    std::string_view path;
    ByteView propertyListData;

    [[nodiscard]] Bytes encoded() const;
    /// The result points into the message.
    [[nodiscard]] static std::optional<Request> decoded(ByteView message);
};

/// One byte, 1 for success and 0 for failure, and then the message, if there is one.
[[nodiscard]] Bytes encodedReply(const DaemonReply& reply);

class Connection final : public DisplayConfigConnection {
public:
    explicit Connection(Path socket = standardSocket()) : socket_(std::move(socket)) {}

    [[nodiscard]] std::optional<DaemonReply> send(const Request& request, Seconds timeout) const;

    [[nodiscard]] std::optional<DaemonReply> writeDisplayOverride(std::string_view path, ByteView propertyListData,
                                                                  Seconds timeout) override {
        return send({Request::Method::writeDisplayOverride, path, propertyListData}, timeout);
    }

private:
    Path socket_;
};

} // namespace parvex::platform::display_config_channel
