#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace parvex {

/// The base of every module's exception. `what()` is the description that alerts and log lines show.
/// A derived class adds a nested `Case` enumeration, a `kind` member of that type, and its payload.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    [[nodiscard]] virtual std::optional<std::string> recoverySuggestion() const { return std::nullopt; }
};

/// The description of an error that has no words of its own.
[[nodiscard]] inline std::string genericErrorDescription(std::string_view type, std::string_view caseName) {
    return "The operation could not be completed. (" + std::string(type) + "." + std::string(caseName) + ")";
}

} // namespace parvex
