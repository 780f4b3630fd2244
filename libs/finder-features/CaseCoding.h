#pragma once

#include "libs/foundation/Coding.h"

/// The coded form of an enumeration whose cases may carry a payload: an object with one member, which is named after
/// the case and holds an object. Members that name no case are ignored.
namespace parvex::finder {

template <NamedEnum Case>
[[nodiscard]] Value encodeCase(Case kind, Value::Object payload = {}) {
    return Value::Object{{std::string(rawValue(kind)), std::move(payload)}};
}

template <NamedEnum Case>
struct DecodedCase {
    Case kind;
    const Value* payload;

    [[nodiscard]] std::string text(std::string_view name) const {
        std::string content;
        coding::detail::decodeMember(content, *payload, name, {});
        return content;
    }
};

/// Throws `CodingError`. The result points into the value.
template <NamedEnum Case>
[[nodiscard]] DecodedCase<Case> decodeCase(const Value& value) {
    coding::detail::expect<Value::Object>(value, "an object");
    std::vector<DecodedCase<Case>> found;
    for (const Case kind : allCases<Case>()) {
        if (const Value* payload = value.find(rawValue(kind))) {
            found.push_back({kind, payload});
        }
    }
    if (found.size() != 1) {
        throw CodingError(CodingError::Case::typeMismatch, "Invalid number of keys found, expected one.");
    }
    coding::detail::expect<Value::Object>(*found.front().payload, "an object");
    return found.front();
}

} // namespace parvex::finder
