#pragma once

#include "libs/foundation/Error.h"

#include <limits>
#include <string>
#include <string_view>

#include <unicode/bytestream.h>
#include <unicode/stringpiece.h>
#include <unicode/utypes.h>

/// What the source files of the text functions share. No one else includes this.
namespace parvex::text::detail {

/// ICU fails only when it is out of memory or has lost its data.
inline void check(UErrorCode status) {
    if (U_FAILURE(status)) {
        throw Error(genericErrorDescription("Unicode", u_errorName(status)));
    }
}

inline icu::StringPiece icuPiece(std::string_view text) {
    if (text.size() > std::numeric_limits<std::int32_t>::max()) {
        check(U_INPUT_TOO_LONG_ERROR);
    }
    return {text.data(), static_cast<std::int32_t>(text.size())};
}

/// The text as an ICU transform writes it.
template <class Transform>
std::string transformed(std::string_view text, Transform transform) {
    const icu::StringPiece source = icuPiece(text);
    std::string result;
    icu::StringByteSink sink(&result, source.size());
    UErrorCode status = U_ZERO_ERROR;
    transform(source, sink, status);
    check(status);
    return result;
}

} // namespace parvex::text::detail
