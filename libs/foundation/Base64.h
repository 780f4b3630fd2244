#pragma once

#include "libs/foundation/Bytes.h"

namespace parvex::base64 {

enum class Alphabet {
    standard, ///< "+" and "/", padded with "="
    urlSafe,  ///< "-" and "_", written without padding and read with or without it
};

[[nodiscard]] std::string encode(ByteView bytes, Alphabet alphabet = Alphabet::standard);

/// Writes the standard form straight into a larger output, without a copy in between.
void appendEncoded(Bytes& output, ByteView bytes);
/// The same with a backslash before every "/", as a JSON string may hold it, in one pass.
void appendEncodedEscapingSlashes(Bytes& output, ByteView bytes);

/// Strict: white space, foreign characters and wrong padding give nothing.
[[nodiscard]] std::optional<Bytes> decode(std::string_view text, Alphabet alphabet = Alphabet::standard);
/// The standard form, in which any "/" may stand escaped as "\/", read in one pass; any other backslash gives nothing.
[[nodiscard]] std::optional<Bytes> decodeEscapingSlashes(std::string_view text);
/// Whether each backslash of the text escapes a "/". Only then does `decodeEscapingSlashes` decide alone whether a
/// JSON string's raw text is Base64: another escape may still spell a digit.
[[nodiscard]] bool escapesOnlySlashes(std::string_view text);
/// The same into the text's own buffer, so that no second buffer is needed: the text is `textLength` characters at
/// `textBegin`, and the bytes go to the buffer's start, to which the buffer is then cut. False when the text is no
/// such Base64; the buffer's contents are then unspecified.
[[nodiscard]] bool decodeEscapingSlashesInPlace(Bytes& buffer, std::size_t textBegin, std::size_t textLength);

/// The length of the padded text for that many bytes.
[[nodiscard]] constexpr std::uint64_t encodedSize(std::uint64_t byteCount) {
    return (byteCount + 2) / 3 * 4;
}

} // namespace parvex::base64
