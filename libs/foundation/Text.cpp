#include "libs/foundation/Text.h"

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace parvex::text {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t asciiEnd = 0x80;
constexpr const char* rootLocale = "";

struct DecodedScalar {
    char32_t value;
    std::size_t size;
    bool isValid;
};

DecodedScalar firstScalar(std::string_view text) {
    const ByteView bytes = asBytes(text.substr(0, U8_MAX_LENGTH));
    if (bytes[0] < asciiEnd) {
        return {bytes[0], 1, true};
    }
    std::int32_t size = 0;
    UChar32 value = 0;
    // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions): ICU's macro steps the index inside its own conditions.
    U8_NEXT(bytes.data(), size, static_cast<std::int32_t>(bytes.size()), value);
    return {value < 0 ? replacementCharacter : static_cast<char32_t>(value), static_cast<std::size_t>(size),
            value >= 0};
}

DecodedScalar lastScalar(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < U8_MAX_LENGTH && U8_IS_TRAIL(text[start])) {
        --start;
    }
    const DecodedScalar scalar = firstScalar(text.substr(start));
    return start + scalar.size == text.size() ? scalar : DecodedScalar{replacementCharacter, 1, false};
}

} // namespace

bool isAscii(std::string_view text) {
    constexpr std::uint64_t highBits = 0x8080'8080'8080'8080;
    std::uint64_t allBits = 0;
    for (std::uint64_t word = 0; text.size() >= sizeof(word); text.remove_prefix(sizeof(word))) {
        std::memcpy(&word, text.data(), sizeof(word));
        allBits |= word;
    }
    for (const std::uint8_t byte : asBytes(text)) {
        allBits |= byte;
    }
    return (allBits & highBits) == 0;
}

namespace {

bool hasCategory(char32_t scalar, std::uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & mask) != 0;
}

/// ICU fails only when it is out of memory or has lost its data.
void check(UErrorCode status) {
    if (U_FAILURE(status)) {
        throw Error(genericErrorDescription("Unicode", u_errorName(status)));
    }
}

icu::StringPiece icuPiece(std::string_view text) {
    if (text.size() > std::numeric_limits<std::int32_t>::max()) {
        check(U_INPUT_TOO_LONG_ERROR);
    }
    return {text.data(), static_cast<std::int32_t>(text.size())};
}

/// Calls `visit` with each character until it answers false.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    if (isAscii(text)) {
        while (!text.empty()) {
            const std::size_t size = text.starts_with("\r\n") ? 2 : 1;
            if (!visit(text.substr(0, size))) {
                return;
            }
            text.remove_prefix(size);
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    thread_local std::unique_ptr<icu::BreakIterator> breaks;
    if (!breaks) {
        breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }
    const icu::LocalUTextPointer source(utext_openUTF8(nullptr, text.data(), icuPiece(text).size(), &status));
    check(status);
    breaks->setText(source.getAlias(), status);
    check(status);
    for (auto start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        if (!visit(text.substr(start, end - start))) {
            return;
        }
        start = end;
    }
}

/// Moves the 26 letters that begin at `from` to those that begin at `to`.
std::string withAsciiLettersMoved(std::string_view text, char from, char to) {
    constexpr int letterCount = 26;
    std::string result(text);
    for (char& letter : result) {
        letter = letter >= from && letter < from + letterCount ? static_cast<char>(letter - from + to) : letter;
    }
    return result;
}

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

std::unique_ptr<icu::Collator> makeCollator(Collation collation) {
    // Not the default locale: without LANG that is the POSIX one, which sorts "Z" before "a".
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    check(status);
    collator->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, collation == Collation::standard ? UCOL_ON : UCOL_OFF, status);
    check(status);
    return collator;
}

template <class Number, class... Format>
std::optional<Number> parseNumber(std::string_view text, Format... format) {
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, format...);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

} // namespace

bool isAsciiControl(char32_t scalar) {
    return scalar < 0x20 || scalar == 0x7F;
}

bool isControlOrFormat(char32_t scalar) {
    return scalar < asciiEnd ? isAsciiControl(scalar) : hasCategory(scalar, U_GC_CC_MASK | U_GC_CF_MASK);
}

bool isNewline(char32_t scalar) {
    return (scalar >= '\n' && scalar <= '\r') || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isControlOrNewline(char32_t scalar) {
    return isControlOrFormat(scalar) || isNewline(scalar);
}

bool isWhiteSpace(char32_t scalar) {
    return scalar < asciiEnd ? scalar == ' ' || scalar == '\t' : hasCategory(scalar, U_GC_ZS_MASK);
}

bool isWhiteSpaceOrNewline(char32_t scalar) {
    return isWhiteSpace(scalar) || isNewline(scalar);
}

bool isAlphanumeric(char32_t scalar) {
    return hasCategory(scalar, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

bool isAsciiDigit(char32_t scalar) {
    return scalar >= '0' && scalar <= '9';
}

bool isAsciiLetter(char32_t scalar) {
    return (scalar >= 'a' && scalar <= 'z') || (scalar >= 'A' && scalar <= 'Z');
}

bool isAsciiAlphanumeric(char32_t scalar) {
    return isAsciiLetter(scalar) || isAsciiDigit(scalar);
}

bool isValidUtf8(std::string_view text) {
    if (isAscii(text)) {
        return true;
    }
    while (!text.empty()) {
        const DecodedScalar scalar = firstScalar(text);
        if (!scalar.isValid) {
            return false;
        }
        text.remove_prefix(scalar.size);
    }
    return true;
}

std::u32string scalars(std::string_view text) {
    std::u32string result;
    while (!text.empty()) {
        const DecodedScalar scalar = firstScalar(text);
        result += scalar.value;
        text.remove_prefix(scalar.size);
    }
    return result;
}

std::string fromScalars(std::u32string_view scalars) {
    std::string result;
    for (const char32_t scalar : scalars) {
        const bool isScalar = scalar <= UCHAR_MAX_VALUE && !U_IS_SURROGATE(scalar);
        std::uint8_t bytes[U8_MAX_LENGTH];
        std::size_t size = 0;
        U8_APPEND_UNSAFE(bytes, size, isScalar ? scalar : replacementCharacter);
        result += asText({bytes, size});
    }
    return result;
}

bool containsAny(std::string_view text, ScalarTest test) {
    while (!text.empty()) {
        const DecodedScalar scalar = firstScalar(text);
        if (test(scalar.value)) {
            return true;
        }
        text.remove_prefix(scalar.size);
    }
    return false;
}

std::string keeping(std::string_view text, ScalarTest test) {
    std::string result;
    while (!text.empty()) {
        const DecodedScalar scalar = firstScalar(text);
        if (test(scalar.value)) {
            result += text.substr(0, scalar.size);
        }
        text.remove_prefix(scalar.size);
    }
    return result;
}

std::string_view trimmed(std::string_view text, ScalarTest test) {
    while (!text.empty() && test(firstScalar(text).value)) {
        text.remove_prefix(firstScalar(text).size);
    }
    while (!text.empty() && test(lastScalar(text).value)) {
        text.remove_suffix(lastScalar(text).size);
    }
    return text;
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    forEachCharacter(text, [&](std::string_view character) {
        result.push_back(character);
        return true;
    });
    return result;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacter(text, [&](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

std::string_view prefixCharacters(std::string_view text, std::size_t count) {
    if (text.size() <= count) {
        return text;
    }
    std::size_t size = 0;
    forEachCharacter(text, [&](std::string_view character) {
        if (count == 0) {
            return false;
        }
        --count;
        size += character.size();
        return true;
    });
    return text.substr(0, size);
}

std::string_view suffixCharacters(std::string_view text, std::size_t count) {
    const std::size_t total = characterCount(text);
    return total <= count ? text : text.substr(prefixCharacters(text, total - count).size());
}

std::string_view prefixBytes(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t start = limit;
    while (start > 0 && limit - start < U8_MAX_LENGTH - 1 && U8_IS_TRAIL(text[start])) {
        --start;
    }
    const bool cutsScalar = start + firstScalar(text.substr(start)).size > limit;
    return text.substr(0, cutsScalar ? start : limit);
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        return withAsciiLettersMoved(text, 'A', 'a');
    }
    return transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToLower(rootLocale, 0, source, sink, nullptr, status);
    });
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        return withAsciiLettersMoved(text, 'a', 'A');
    }
    return transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper(rootLocale, 0, source, sink, nullptr, status);
    });
}

std::string composed(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        if (const auto* normalizer = icu::Normalizer2::getNFCInstance(status)) {
            normalizer->normalizeUTF8(0, source, sink, nullptr, status);
        }
    });
}

std::string foldedKey(std::string_view text) {
    std::string key;
    appendFoldedKey(key, text);
    return key;
}

void appendFoldedKey(std::string& keys, std::string_view text) {
    if (!isAscii(text)) {
        keys += lowercased(composed(text));
        return;
    }
    const std::size_t start = keys.size();
    keys.resize(start + text.size());
    std::ranges::transform(text, keys.begin() + static_cast<std::ptrdiff_t>(start), [](char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    });
}

namespace {

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';
/// The most digits, after leading zeros, of a number that the collator gives one weight.
constexpr std::size_t longestPlainNumber = 6;
/// Between the levels of a key.
constexpr char levelSeparator = '\x01';
/// Stands for every number among the characters that the table orders.
constexpr char numberSample = '\0';

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

const icu::Collator& collatorFor(Collation collation) {
    thread_local const auto caseInsensitive = makeCollator(Collation::caseInsensitive);
    thread_local const auto standard = makeCollator(Collation::standard);
    return collation == Collation::standard ? *standard : *caseInsensitive;
}

void appendCollatorKey(const icu::Collator& collator, std::string& keys, std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icuPiece(text));
    const std::size_t start = keys.size();
    std::size_t room = static_cast<std::size_t>(unicode.length()) * 2 + 16;
    while (true) {
        keys.resize(start + room);
        const auto length = static_cast<std::size_t>(collator.getSortKey(
            unicode, reinterpret_cast<std::uint8_t*>(keys.data() + start), static_cast<std::int32_t>(room)));
        if (length <= room) {
            // Without the terminating zero, which no other byte of a key is.
            keys.resize(start + (length == 0 ? 0 : length - 1));
            return;
        }
        room = length;
    }
}

std::string collatorKey(const icu::Collator& collator, std::string_view text) {
    std::string key;
    appendCollatorKey(collator, key, text);
    return key;
}

/// From the separator on: empty when the key has no first level.
std::string_view laterLevels(std::string_view key) {
    const std::size_t separator = key.find(levelSeparator);
    return separator == 0 || separator == std::string_view::npos ? std::string_view() : key.substr(separator);
}

/// The order that a collator gives the printable ASCII characters, as a byte each, so that the keys of texts of
/// nothing else are made without it, several times faster. That holds when each such character makes one weight of
/// the first level and the common one of the second and, where digits are numbers, a run of a few of them makes one
/// such weight that begins with a byte of its own and orders by value. The table is made from the collator's own
/// keys, and stays unused when any of that is not so.
class PlainCollation {
public:
    explicit PlainCollation(Collation collation) : isNumeric_(collation == Collation::standard) {
        const icu::Collator& collator = collatorFor(collation);
        std::vector<std::pair<std::string, char>> samples;
        for (char character = firstPrintable; character <= lastPrintable; ++character) {
            if (!(isNumeric_ && isDigit(character))) {
                samples.emplace_back(collatorKey(collator, std::string(1, character)), character);
            }
        }
        if (isNumeric_) {
            samples.emplace_back(collatorKey(collator, "0"), numberSample);
        }
        const std::string common(laterLevels(samples.front().first));
        if (common.empty() ||
            std::ranges::any_of(samples, [&](const auto& sample) { return laterLevels(sample.first) != common; })) {
            return;
        }
        std::ranges::sort(samples);
        std::uint8_t weight = 1;
        for (std::size_t index = 0; index < samples.size(); ++index) {
            if (index > 0 && samples[index].first != samples[index - 1].first) {
                ++weight;
            } else if (index > 0 &&
                       (samples[index].second == numberSample || samples[index - 1].second == numberSample)) {
                return;
            }
            weights_[static_cast<std::uint8_t>(samples[index].second)] = weight;
        }
        isUsable_ = !isNumeric_ || numbersOrderByValue(collator, samples, common);
    }

    [[nodiscard]] bool covers(std::string_view text) const {
        if (!isUsable_) {
            return false;
        }
        // Digits after leading zeros, in the present run.
        std::size_t digits = 0;
        for (const char character : text) {
            if (character < firstPrintable || character > lastPrintable) {
                return false;
            }
            digits = !isNumeric_ || !isDigit(character) ? 0 : digits + (digits > 0 || character != '0' ? 1 : 0);
            if (digits > longestPlainNumber) {
                return false;
            }
        }
        return true;
    }

    /// A number is written as its weight, its count of digits without leading zeros, and those digits.
    void appendKey(std::string& keys, std::string_view text) const {
        for (std::size_t position = 0; position < text.size();) {
            if (!(isNumeric_ && isDigit(text[position]))) {
                keys.push_back(static_cast<char>(weights_[static_cast<std::uint8_t>(text[position++])]));
                continue;
            }
            std::size_t end = position;
            while (end < text.size() && isDigit(text[end])) {
                ++end;
            }
            while (position + 1 < end && text[position] == '0') {
                ++position;
            }
            keys.push_back(static_cast<char>(weights_[static_cast<std::uint8_t>(numberSample)]));
            keys.push_back(static_cast<char>(end - position));
            keys.append(text.substr(position, end - position));
            position = end;
        }
    }

private:
    /// Whether numbers of up to that many digits each make one weight with the common later levels, all beginning
    /// with a byte that no character's does, and order by value.
    static bool numbersOrderByValue(const icu::Collator& collator,
                                    std::span<const std::pair<std::string, char>> samples, std::string_view common) {
        std::vector<std::string> keys;
        for (const std::string_view number : {"0", "00", "1", "9", "10", "0123", "123", "999999", "000999999"}) {
            keys.push_back(collatorKey(collator, number));
            if (laterLevels(keys.back()) != common || keys.back().front() != keys.front().front()) {
                return false;
            }
        }
        const bool isApart = std::ranges::none_of(samples, [&](const auto& sample) {
            return sample.second != numberSample && sample.first.front() == keys.front().front();
        });
        return isApart && keys[0] == keys[1] && keys[1] < keys[2] && keys[2] < keys[3] && keys[3] < keys[4] &&
               keys[4] < keys[5] && keys[5] == keys[6] && keys[6] < keys[7] && keys[7] == keys[8];
    }

    std::array<std::uint8_t, 128> weights_{};
    bool isNumeric_;
    bool isUsable_ = false;
};

const PlainCollation& plainCollationFor(Collation collation) {
    thread_local const PlainCollation caseInsensitive(Collation::caseInsensitive);
    thread_local const PlainCollation standard(Collation::standard);
    return collation == Collation::standard ? standard : caseInsensitive;
}

} // namespace

CollationKeys::CollationKeys(std::span<const std::string_view> texts, Collation collation) {
    ends_.reserve(texts.size());
    const PlainCollation& plain = plainCollationFor(collation);
    const bool isPlain = std::ranges::all_of(texts, [&](std::string_view text) { return plain.covers(text); });
    if (isPlain) {
        // A number takes two bytes more than its digits; room that is not written to costs nothing.
        keys_.reserve(2 * std::transform_reduce(texts.begin(), texts.end(), std::size_t{0}, std::plus<>(),
                                                [](std::string_view text) { return text.size(); }));
    }
    for (const std::string_view text : texts) {
        if (isPlain) {
            plain.appendKey(keys_, text);
        } else {
            appendCollatorKey(collatorFor(collation), keys_, text);
        }
        ends_.push_back(keys_.size());
    }
}

std::string_view CollationKeys::operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(keys_).substr(start, ends_[index] - start);
}

std::string collationKey(std::string_view text, Collation collation) {
    return collatorKey(collatorFor(collation), text);
}

std::weak_ordering collate(std::string_view left, std::string_view right, Collation collation) {
    const icu::Collator& collator = collatorFor(collation);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = collator.compareUTF8(icuPiece(left), icuPiece(right), status);
    check(status);
    return order <=> UCOL_EQUAL;
}

std::vector<std::string_view> split(std::string_view text, char separator, EmptyPieces emptyPieces) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start || emptyPieces == EmptyPieces::keep) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string joined(std::span<const std::string> pieces, std::string_view separator) {
    std::string result;
    for (const std::string& piece : pieces) {
        if (&piece != pieces.data()) {
            result += separator;
        }
        result += piece;
    }
    return result;
}

bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

std::string replacingAll(std::string_view text, std::string_view piece, std::string_view replacement) {
    std::string result;
    for (auto found = text.find(piece); !piece.empty() && found != std::string_view::npos; found = text.find(piece)) {
        result.append(text.substr(0, found)).append(replacement);
        text.remove_prefix(found + piece.size());
    }
    result += text;
    return result;
}

std::optional<std::int64_t> parseInteger(std::string_view text, int base) {
    return parseNumber<std::int64_t>(text, base);
}

std::optional<double> parseReal(std::string_view text) {
    const auto number = parseNumber<double>(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::string shellQuoted(std::string_view text) {
    return "'" + replacingAll(text, "'", R"('\'')") + "'";
}

} // namespace parvex::text
