#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::pocket {

/// What the server says went wrong.
struct PocketError {
    std::string code;
    std::string message;
    bool retryable = false;

    bool operator==(const PocketError&) const = default;

    static void members(auto& member) {
        member("code", &PocketError::code);
        member("message", &PocketError::message);
        member("retryable", &PocketError::retryable);
    }

    /// Never fails over `retryable`, which may also be a word or a number.
    [[nodiscard]] static PocketError decoded(const Value& value, const coding::Options& options);
};

/// The body of every answer that is not a success.
struct PocketErrorResponse {
    PocketError error;

    bool operator==(const PocketErrorResponse&) const = default;

    static void members(auto& member) { member("error", &PocketErrorResponse::error); }
};

class TreskSecurePocketClientError : public Error {
public:
    enum class Case {
        httpStatus,      ///< `status`
        pocketError,     ///< `status`, `error`
        invalidResponse, ///< a check failed, be it of an answer or of what was about to be sent
    };

    [[nodiscard]] static TreskSecurePocketClientError httpStatus(int status);
    [[nodiscard]] static TreskSecurePocketClientError pocketError(int status, const PocketError& error);
    [[nodiscard]] static TreskSecurePocketClientError invalidResponse();

    bool operator==(const TreskSecurePocketClientError& other) const;

    Case kind;
    int status;
    PocketError error;

private:
    TreskSecurePocketClientError(const std::string& description, Case kind, int status = 0, PocketError error = {});
};

} // namespace parvex::pocket
