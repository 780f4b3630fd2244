#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Unicode rules over UTF-8. A "character" is a grapheme cluster; byte order is code-point order, so `<` on two
/// strings sorts by code point. Bytes that are not UTF-8 read as U+FFFD and are never rewritten.
namespace parvex::text {

using ScalarTest = bool (*)(char32_t);

[[nodiscard]] bool isAsciiControl(char32_t scalar);        ///< below 32, or 127
[[nodiscard]] bool isControlOrFormat(char32_t scalar);     ///< categories Cc and Cf
[[nodiscard]] bool isNewline(char32_t scalar);             ///< U+000A to U+000D, U+0085, U+2028, U+2029
[[nodiscard]] bool isControlOrNewline(char32_t scalar);    ///< `isControlOrFormat` or `isNewline`
[[nodiscard]] bool isWhiteSpace(char32_t scalar);          ///< category Zs, and tab
[[nodiscard]] bool isWhiteSpaceOrNewline(char32_t scalar); ///< `isWhiteSpace` or `isNewline`
[[nodiscard]] bool isAlphanumeric(char32_t scalar);        ///< letters, marks and digits of all scripts
[[nodiscard]] bool isAsciiDigit(char32_t scalar);
[[nodiscard]] bool isAsciiLetter(char32_t scalar);
[[nodiscard]] bool isAsciiAlphanumeric(char32_t scalar);

[[nodiscard]] bool isAscii(std::string_view text);
[[nodiscard]] bool isValidUtf8(std::string_view text);
[[nodiscard]] std::u32string scalars(std::string_view text);
[[nodiscard]] std::string fromScalars(std::u32string_view scalars);
[[nodiscard]] bool containsAny(std::string_view text, ScalarTest test);
[[nodiscard]] std::string keeping(std::string_view text, ScalarTest test);

[[nodiscard]] std::string_view trimmed(std::string_view text, ScalarTest test = isWhiteSpaceOrNewline);
/// Empty, or only white space and newlines.
[[nodiscard]] bool isBlank(std::string_view text);

[[nodiscard]] std::vector<std::string_view> characters(std::string_view text);
[[nodiscard]] std::size_t characterCount(std::string_view text);
[[nodiscard]] std::string_view prefixCharacters(std::string_view text, std::size_t count);
[[nodiscard]] std::string_view suffixCharacters(std::string_view text, std::size_t count);
/// At most that many bytes, cut at a scalar boundary.
[[nodiscard]] std::string_view prefixBytes(std::string_view text, std::size_t limit);

[[nodiscard]] std::string lowercased(std::string_view text);
[[nodiscard]] std::string uppercased(std::string_view text);
/// Canonical composition (NFC).
[[nodiscard]] std::string composed(std::string_view text);
/// NFC, then lower case: two names with one key are the same name inside our formats.
[[nodiscard]] std::string foldedKey(std::string_view text);
/// The same, after what `keys` holds already, so that the keys of many texts can share one allocation.
void appendFoldedKey(std::string& keys, std::string_view text);

enum class Collation {
    caseInsensitive, ///< as a list of names is sorted for people
    standard,        ///< likewise, with digits as numbers: "a 2" before "a 10"
};
[[nodiscard]] std::weak_ordering collate(std::string_view left, std::string_view right, Collation collation);
/// Bytes that compare as `collate` compares the texts, for sorting many: a key is made once, a comparison often.
[[nodiscard]] std::string collationKey(std::string_view text, Collation collation);
/// The keys of many texts, in one text. Keys of one set compare as `collate` compares their texts; texts of
/// printable ASCII alone are keyed without the collator, from a table that it gives.
class CollationKeys {
public:
    CollationKeys(std::span<const std::string_view> texts, Collation collation);

    [[nodiscard]] std::string_view operator[](std::size_t index) const;

private:
    std::string keys_;
    std::vector<std::size_t> ends_; ///< each key ends where the next begins
};

enum class EmptyPieces { keep, drop };
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, char separator, EmptyPieces emptyPieces);
[[nodiscard]] std::string joined(std::span<const std::string> pieces, std::string_view separator);
[[nodiscard]] bool contains(std::string_view text, std::string_view piece);
/// One pass from the left; inserted text is not searched again.
[[nodiscard]] std::string replacingAll(std::string_view text, std::string_view piece, std::string_view replacement);

/// The whole text as a finite number, whatever the locale; nothing when anything is left over or out of range.
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text, int base = 10);
[[nodiscard]] std::optional<double> parseReal(std::string_view text);

/// One word for a POSIX shell: in single quotes, each quote inside written as '\''.
[[nodiscard]] std::string shellQuoted(std::string_view text);

} // namespace parvex::text
