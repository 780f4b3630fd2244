#include "libs/pocket-networking/TreskSecurePocketClientError.h"

#include "libs/foundation/Text.h"

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

struct ReceivedError {
    std::string code;
    std::string message;
    Value retryable;

    static void members(auto& member) {
        member("code", &ReceivedError::code);
        member("message", &ReceivedError::message);
        member("retryable", &ReceivedError::retryable, coding::defaulted);
    }
};

bool meansYes(const Value& flag) {
    if (const auto* spelled = flag.as<std::string>()) {
        const std::string word = text::lowercased(text::trimmed(*spelled));
        return word == "true" || word == "1" || word == "yes";
    }
    return flag == Value(true) || flag == Value(1);
}

} // namespace

PocketError PocketError::decoded(const Value& value, const coding::Options& options) {
    auto [code, message, retryable] = coding::decode<ReceivedError>(value, options);
    return {std::move(code), std::move(message), meansYes(retryable)};
}

TreskSecurePocketClientError::TreskSecurePocketClientError(const std::string& description, Case kind, int status,
                                                           PocketError error)
    : Error(description), kind(kind), status(status), error(std::move(error)) {}

TreskSecurePocketClientError TreskSecurePocketClientError::httpStatus(int status) {
    return {fmt::format("Secure Pocket request failed with HTTP {}", status), Case::httpStatus, status};
}

TreskSecurePocketClientError TreskSecurePocketClientError::pocketError(int status, const PocketError& error) {
    return {fmt::format("Secure Pocket request failed with {} (HTTP {}): {}.{}", error.code, status, error.message,
                        error.retryable ? " It may be retried." : ""),
            Case::pocketError, status, error};
}

TreskSecurePocketClientError TreskSecurePocketClientError::invalidResponse() {
    return {"Invalid Secure Pocket response", Case::invalidResponse};
}

bool TreskSecurePocketClientError::operator==(const TreskSecurePocketClientError& other) const {
    return kind == other.kind && status == other.status && error == other.error;
}

} // namespace parvex::pocket
