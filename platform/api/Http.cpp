#include "platform/api/Http.h"

namespace parvex::platform {
namespace {

const char* description(HttpError::Case kind) {
    using enum HttpError::Case;
    switch (kind) {
    case cancelled: return "The request was cancelled.";
    case timedOut: return "The request timed out.";
    case badRequest: return "The address is not supported.";
    case cannotFindHost: return "A server with the specified host name could not be found.";
    case cannotConnect: return "Could not connect to the server.";
    case connectionLost: return "The network connection was lost.";
    case secureConnectionFailed: return "A secure connection to the server could not be made.";
    case badRedirect: return "The server redirected the request too often or to another protocol.";
    case badServerResponse: break;
    }
    return "The server's answer could not be read.";
}

} // namespace

HttpError::HttpError(Case kind) : Error(description(kind)), kind(kind) {}

HttpResponse Http::fetch(const HttpRequest& request, const HttpBodyLimits& limits) {
    std::optional<Bytes> body = Bytes();
    const HttpHead answered = stream(request, [&](const HttpHead& head, ByteView piece) {
        const std::size_t limit = head.isSuccess() ? limits.success : limits.failure;
        // One that announces too much is not waited for.
        if (head.expectedByteCount.value_or(0) > limit || piece.size() > limit - body->size()) {
            body.reset();
            return Flow::stop;
        }
        if (body->empty()) {
            body->reserve(std::min<std::uint64_t>(head.expectedByteCount.value_or(0), limit));
        }
        append(*body, piece);
        return Flow::proceed;
    });
    return {answered, std::move(body)};
}

} // namespace parvex::platform
