#include "libs/pocket-networking/TreskCall.h"

namespace parvex::pocket {
namespace {

constexpr std::size_t maximumErrorBodyBytes = 65'536;
constexpr Seconds requestTimeout = 60s;

TreskSecurePocketClientError failure(const platform::HttpResponse& response) {
    const auto body = response.body ? json::tryDecode<PocketErrorResponse>(*response.body, wireCoding) : std::nullopt;
    return body && isValidPocketErrorFields(body->error.code, body->error.message)
               ? TreskSecurePocketClientError::pocketError(response.status, body->error)
               : TreskSecurePocketClientError::httpStatus(response.status);
}

} // namespace

TreskSecurePocketClient::TreskSecurePocketClient(Url baseURL, std::unique_ptr<TreskAuthProvider> authProvider,
                                                 platform::Http& http, std::stop_token cancellation,
                                                 std::int64_t maximumSuccessResponseBodyBytes)
    : baseURL_(std::move(baseURL)),
      authProvider_(std::move(authProvider)),
      http_(http),
      cancellation_(std::move(cancellation)),
      maximumSuccessResponseBodyBytes_(
          maximumSuccessResponseBodyBytes > 0
              ? std::min(maximumSuccessResponseBodyBytes, defaultMaximumSuccessResponseBodyBytes)
              : defaultMaximumSuccessResponseBodyBytes) {}

void TreskSecurePocketClient::sendRequestWithoutResponse(Call call) const {
    std::ignore = exchange(std::move(call));
}

Bytes TreskSecurePocketClient::exchange(Call call) const {
    const platform::HttpBodyLimits limits{.success = static_cast<std::size_t>(maximumSuccessResponseBodyBytes_),
                                          .failure = maximumErrorBodyBytes};
    platform::HttpResponse response = http_.fetch(makeRequest(std::move(call)), limits);
    if (!response.isSuccess()) {
        throw failure(response);
    }
    require(response.body.has_value());
    return std::move(*response.body);
}

platform::HttpRequest TreskSecurePocketClient::makeRequest(Call call) const {
    require(isValidBaseURL(baseURL_));
    platform::HttpRequest request{
        .method = call.method, .url = baseURL_, .idleTimeout = requestTimeout, .cancellation = cancellation_};
    request.url.path += (baseURL_.path.ends_with('/') ? "" : "/") + call.path;
    if (!call.query.empty()) {
        request.url.query = makeQuery(call.query);
    }
    if (call.requiresAuthentication) {
        std::string authorization = authProvider_->authorizationHeaderValue();
        require(isValidAuthorizationHeaderValue(authorization));
        request.headers["Authorization"] = std::move(authorization);
    }
    if (call.jsonBody) {
        request.headers["Content-Type"] = "application/json";
        request.body = std::move(*call.jsonBody);
    }
    return request;
}

} // namespace parvex::pocket
