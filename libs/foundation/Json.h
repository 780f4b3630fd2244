#pragma once

#include "libs/foundation/Coding.h"

/// Strict JSON. Everything here throws `CodingError`, except `tryDecode`.
namespace parvex::json {

using coding::Dates;
using coding::Options;

/// Refuses invalid UTF-8, trailing text and nesting deeper than 128.
[[nodiscard]] Value parse(ByteView text);
/// The same, without first copying a text that has a little room to spare after it.
[[nodiscard]] Value parse(const Bytes& text);

/// Bytes go out as Base64 and whole reals without a fraction. Refuses reals that are not finite and invalid UTF-8.
[[nodiscard]] Bytes write(const Value& value, const Options& options = {});

template <class Type>
[[nodiscard]] Bytes encode(const Type& source, const Options& options = {}) {
    return write(coding::encode(source), options);
}

template <class Type>
[[nodiscard]] Type decode(ByteView text, const Options& options = {}) {
    return coding::decode<Type>(parse(text), options);
}

/// For data whose damage simply means "use the defaults".
template <class Type>
[[nodiscard]] std::optional<Type> tryDecode(ByteView text, const Options& options = {}) {
    try {
        return decode<Type>(text, options);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

} // namespace parvex::json
