#include "libs/foundation/Coding.h"

#include "libs/foundation/Base64.h"

#include <fmt/format.h>

namespace parvex::coding::detail {
namespace {

template <class Type>
Type parsedAs(std::string_view expected, std::optional<Type> parsed) {
    if (!parsed) {
        throwDataCorrupted(fmt::format("The text is not {}.", expected));
    }
    return std::move(*parsed);
}

const std::string& textOf(const Value& value) {
    return expect<std::string>(value, "a text");
}

} // namespace

void throwTypeMismatch(std::string_view expected) {
    throw CodingError(CodingError::Case::typeMismatch, fmt::format("Expected {}.", expected));
}

void throwDataCorrupted(std::string_view reason) {
    throw CodingError(CodingError::Case::dataCorrupted, std::string(reason));
}

void throwKeyNotFound(std::string_view name) {
    throw CodingError(CodingError::Case::keyNotFound, fmt::format("The member \"{}\" is missing.", name));
}

void noteMember(CodingError& error, std::string_view name) {
    error.debugDescription = fmt::format("{}: {}", name, error.debugDescription);
}

double decodeReal(const Value& value) {
    const auto number = value.number();
    if (!number) {
        throwTypeMismatch("a number");
    }
    return *number;
}

Bytes decodeBytes(const Value& value) {
    const auto* bytes = value.as<Bytes>();
    if (bytes != nullptr) {
        return *bytes;
    }
    return parsedAs("Base64", base64::decode(textOf(value)));
}

Date decodeDate(const Value& value, Dates dates) {
    if (const auto* date = value.as<Date>()) {
        return *date;
    }
    if (dates == Dates::secondsSince2001) {
        return referenceDate + Seconds(decodeReal(value));
    }
    const auto fraction = dates == Dates::iso8601 ? FractionalSeconds::refuse : FractionalSeconds::accept;
    return parsedAs("an ISO 8601 date", parseIso8601(textOf(value), fraction));
}

Uuid decodeUuid(const Value& value) {
    return parsedAs("a UUID", Uuid::parse(textOf(value)));
}

Url decodeUrl(const Value& value) {
    return parsedAs("a URL", Url::parse(textOf(value)));
}

} // namespace parvex::coding::detail
