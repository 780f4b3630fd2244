#include "libs/foundation/Bytes.h"
#include "libs/foundation/Text.h"

#include <cstring>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace parvex::text {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t asciiEnd = 0x80;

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

bool hasCategory(char32_t scalar, std::uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & mask) != 0;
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

} // namespace parvex::text
