#pragma once

#include "platform/api/Http.h"

namespace parvex::platform {

/// A network whose only server is a function of the test's. Without one, nothing can be reached.
class SimulatedHttp final : public Http {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    HttpHead stream(const HttpRequest& request, const BodyReceiver& receiver) override;

    /// May throw `HttpError`.
    std::function<Answer(const HttpRequest&)> server;
    std::size_t pieceSize = 16'384;
    std::vector<HttpRequest> requests; ///< all that were sent, in order
};

} // namespace parvex::platform
