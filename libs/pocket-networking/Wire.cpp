#include "libs/pocket-networking/Wire.h"

namespace parvex::pocket {

Date decodeISO8601Date(const Value& value) {
    const auto date = parseIso8601(coding::decode<std::string>(value), FractionalSeconds::accept);
    if (!date) {
        throw CodingError(CodingError::Case::dataCorrupted, "Expected an ISO-8601 date string from Tresk.");
    }
    return *date;
}

void rule::text(const std::string& value) {
    require(isValidPocketText(value));
}

void rule::notNegative(std::int64_t value) {
    require(value >= 0);
}

void rule::cipherSuite(const std::string& value) {
    require(value == wireCipherSuite);
}

void rule::formatVersion(std::int64_t value) {
    require(value == wireFormatVersion);
}

void rule::serverURL(const Url& value) {
    require(isValidServerURL(value));
}

} // namespace parvex::pocket
