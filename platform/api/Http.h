#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Enum.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Time.h"
#include "libs/foundation/Url.h"

#include <map>
#include <stop_token>

namespace parvex::platform {

enum class HTTPMethod { get, post, put, remove };

constexpr auto rawValues(HTTPMethod) {
    using enum HTTPMethod;
    return std::to_array<RawValue<HTTPMethod>>({{get, "GET"}, {post, "POST"}, {put, "PUT"}, {remove, "DELETE"}});
}

struct HttpRequest {
    HTTPMethod method = HTTPMethod::get;
    Url url; ///< http or https; its path and query go out as they stand
    /// All that is sent, besides the host and the body's length.
    std::map<std::string, std::string> headers;
    Bytes body;
    /// How long nothing may move in either direction. A slow transfer takes as long as it needs.
    Seconds idleTimeout = 60s;
    /// A stop, requested from any thread, ends the request at once with `cancelled`.
    std::stop_token cancellation;
};

/// What is known of an answer before its body.
struct HttpHead {
    int status = 0;
    /// The length that the server claims. Good for showing progress and for refusing early, and for nothing else.
    std::optional<std::uint64_t> expectedByteCount;

    [[nodiscard]] bool isSuccess() const { return status >= 200 && status <= 299; }
};

struct HttpResponse : HttpHead {
    /// Absent when it was longer than its limit.
    std::optional<Bytes> body;
};

/// The most bytes to receive of a 2xx answer's body, and of any other's.
struct HttpBodyLimits {
    std::size_t success = 0;
    std::size_t failure = 0;
};

/// A request that got no whole answer. Its text never holds the address, in which there may be a token.
class HttpError : public Error {
public:
    enum class Case {
        cancelled,
        timedOut,
        badRequest,
        cannotFindHost,
        cannotConnect,
        connectionLost,
        secureConnectionFailed,
        badRedirect,
        badServerResponse,
    };

    explicit HttpError(Case kind);

    Case kind;
};

/// HTTP and HTTPS, with certificates verified and connections reused. Redirects are followed within the request's
/// scheme, and "Authorization" goes to no other host. Calls block, so they belong on background threads, of which any
/// number may call at once. Throws `HttpError`.
class Http : public Interface {
public:
    enum class Flow { proceed, stop };
    /// Given each piece of the final answer's body, on the calling thread, and an empty one first as soon as that
    /// answer's head is in. What it throws reaches the caller.
    using BodyReceiver = std::function<Flow(const HttpHead& head, ByteView piece)>;

    /// Returns when the body has ended or the receiver has stopped it. No status is a failure.
    virtual HttpHead stream(const HttpRequest& request, const BodyReceiver& receiver) = 0;

    /// Collects the body, and stops receiving as soon as it passes its limit, or its head announces that it will.
    [[nodiscard]] HttpResponse fetch(const HttpRequest& request, const HttpBodyLimits& limits);
};

} // namespace parvex::platform
