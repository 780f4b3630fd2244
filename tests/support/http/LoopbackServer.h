#pragma once

#include "libs/foundation/Url.h"

#include <thread>

#include <httplib.h>

namespace parvex::test {

struct LoopbackOptions {
    int port = 0; ///< any free one
    /// With both it speaks HTTPS.
    Path certificate;
    Path key;
};

/// A web server on 127.0.0.1 that hands every request to one function, on threads of its own. Destroy its clients
/// first: it waits for their connections to close.
class LoopbackServer {
public:
    explicit LoopbackServer(const httplib::Server::Handler& handler, const LoopbackOptions& options = {});
    ~LoopbackServer();

    /// `target` is empty or begins with "/".
    [[nodiscard]] Url url(std::string_view target = {}) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::string origin_;
    std::jthread listener_;
};

} // namespace parvex::test
