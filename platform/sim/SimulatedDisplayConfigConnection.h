#pragma once

#include "platform/api/DisplayConfigConnection.h"

#include <functional>

namespace parvex::platform {

/// Records what is sent, and answers as the test's daemon does.
class SimulatedDisplayConfigConnection final : public DisplayConfigConnection {
public:
    struct Request {
        std::string path;
        Bytes propertyListData;
        Seconds timeout;
    };

    [[nodiscard]] std::optional<DaemonReply> writeDisplayOverride(std::string_view path, ByteView propertyListData,
                                                                  Seconds timeout) override {
        return daemon(requests.emplace_back(Request{std::string(path), toBytes(propertyListData), timeout}));
    }

    std::vector<Request> requests;
    /// At first it agrees to everything and writes nothing.
    std::function<std::optional<DaemonReply>(const Request&)> daemon = [](const Request&) {
        return DaemonReply{.success = true};
    };
};

} // namespace parvex::platform
