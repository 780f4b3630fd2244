#include "libs/foundation/Base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace parvex::base64 {
namespace {

/// Three bytes make a group of four digits.
constexpr std::size_t groupBytes = 3;
constexpr std::size_t groupDigits = 4;
constexpr char padding = '=';
/// Lies above the 24 bits of a group, so one test at the very end finds any foreign character.
constexpr std::uint32_t foreignBit = 1U << 24;

struct Tables {
    /// The two digits for every 12 bits.
    std::array<std::array<char, 2>, 4096> digitPairs{};
    /// For each place in a group, the bits that a character stands for, already shifted to that place.
    std::array<std::array<std::uint32_t, 256>, groupDigits> digitBits{};

    constexpr explicit Tables(std::string_view digits) {
        for (std::size_t bits = 0; bits < digitPairs.size(); ++bits) {
            digitPairs[bits] = {digits[bits >> 6], digits[bits & 63]};
        }
        for (std::size_t place = 0; place < groupDigits; ++place) {
            digitBits[place].fill(foreignBit);
            for (std::uint32_t value = 0; value < digits.size(); ++value) {
                digitBits[place][static_cast<std::uint8_t>(digits[value])] = value << (18 - 6 * place);
            }
        }
    }

    void encodeGroup(const std::uint8_t* bytes, char* digits) const {
        const std::uint32_t bits = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
        std::memcpy(digits, &digitPairs[bits >> 12], 2);
        std::memcpy(digits + 2, &digitPairs[bits & 0xFFF], 2);
    }

    std::uint32_t decodeGroup(const std::uint8_t* digits, std::uint8_t* bytes) const {
        const std::uint32_t bits =
            digitBits[0][digits[0]] | digitBits[1][digits[1]] | digitBits[2][digits[2]] | digitBits[3][digits[3]];
        bytes[0] = static_cast<std::uint8_t>(bits >> 16);
        bytes[1] = static_cast<std::uint8_t>(bits >> 8);
        bytes[2] = static_cast<std::uint8_t>(bits);
        return bits;
    }
};

constexpr Tables standardTables("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
constexpr Tables urlSafeTables("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

const Tables& tablesFor(Alphabet alphabet) {
    return alphabet == Alphabet::standard ? standardTables : urlSafeTables;
}

/// `output` has room for `encodedSize` characters.
void encodePadded(ByteView bytes, const Tables& tables, char* output) {
    const std::uint8_t* input = bytes.data();
    std::size_t remaining = bytes.size();
    for (; remaining >= groupBytes; remaining -= groupBytes, input += groupBytes, output += groupDigits) {
        tables.encodeGroup(input, output);
    }
    if (remaining > 0) {
        std::array<std::uint8_t, groupBytes> last{};
        std::copy_n(input, remaining, last.begin());
        tables.encodeGroup(last.data(), output);
        std::fill(output + remaining + 1, output + groupDigits, padding);
    }
}

/// The two digits for 12 bits with a backslash before a "/", as JSON may write them: up to four characters.
struct EscapedPair {
    std::array<char, 4> characters{};
    std::uint8_t length = 0;
};

constexpr std::array<EscapedPair, 4096> escapedPairs = [] {
    std::array<EscapedPair, 4096> pairs{};
    for (std::size_t bits = 0; bits < pairs.size(); ++bits) {
        for (const char digit : standardTables.digitPairs[bits]) {
            if (digit == '/') {
                pairs[bits].characters[pairs[bits].length++] = '\\';
            }
            pairs[bits].characters[pairs[bits].length++] = digit;
        }
    }
    return pairs;
}();

/// Encodes whole groups; `output` has room for twice their digits and four characters more.
char* encodeEscapingSlashes(ByteView bytes, char* output) {
    for (std::size_t at = 0; at + groupBytes <= bytes.size(); at += groupBytes) {
        const std::uint32_t bits = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        const EscapedPair& high = escapedPairs[bits >> 12];
        std::memcpy(output, high.characters.data(), high.characters.size());
        output += high.length;
        const EscapedPair& low = escapedPairs[bits & 0xFFF];
        std::memcpy(output, low.characters.data(), low.characters.size());
        output += low.length;
    }
    return output;
}

/// Copies the text without the backslash of each escape, which must be that of a "/". `output` has room for the
/// text and 16 characters more.
std::optional<std::size_t> unescapeSlashes(std::string_view text, char* output) {
    std::size_t read = 0;
    std::size_t written = 0;
#ifdef __SSE2__
    // Escapes are rare enough that a block of 16 characters mostly holds none or one. Either is taken without a
    // branch that depends on the characters: the block is stored, and then what follows its one backslash (or, for
    // none, what follows the block) is stored over that backslash.
    constexpr std::size_t blockSize = 16;
    const __m128i backslash = _mm_set1_epi8('\\');
    unsigned misplaced = 0;
    while (read + 2 * blockSize < text.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + read));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, backslash)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + written), block);
        if ((found & (found - 1)) != 0) {
            // Two or more: the first is taken alone, and the block read again after it.
            const auto before = static_cast<std::size_t>(std::countr_zero(found));
            misplaced |= text[read + before + 1] != '/' ? 1U : 0U;
            read += before + 1;
            written += before;
            continue;
        }
        const auto at = static_cast<std::size_t>(std::countr_zero(found | 1U << blockSize));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + written + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + read + at + 1)));
        const unsigned escapes = found != 0 ? 1 : 0;
        misplaced |= escapes & (text[read + at + 1] != '/' ? 1U : 0U);
        read += blockSize;
        written += blockSize - escapes;
    }
    if (misplaced != 0) {
        return std::nullopt;
    }
    while (read + blockSize <= text.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + read));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + written), block);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, backslash)));
        if (found == 0) {
            read += blockSize;
            written += blockSize;
            continue;
        }
        const auto before = static_cast<std::size_t>(std::countr_zero(found));
        read += before + 1;
        written += before;
        if (read == text.size() || text[read] != '/') {
            return std::nullopt;
        }
    }
#endif
    for (; read < text.size(); ++read) {
        if (text[read] == '\\') {
            ++read;
            if (read == text.size() || text[read] != '/') {
                return std::nullopt;
            }
        }
        output[written++] = text[read];
    }
    return written;
}

std::optional<std::string_view> withoutPadding(std::string_view text, Alphabet alphabet) {
    if (text.size() % groupDigits == 0) {
        for (int count = 0; count < 2 && text.ends_with(padding); ++count) {
            text.remove_suffix(1);
        }
    } else if (alphabet == Alphabet::standard || text.size() % groupDigits == 1) {
        return std::nullopt;
    }
    return text;
}

/// Decodes the standard form with escaped slashes to `output`, which has room for three bytes for every four
/// characters and three more, and gives the number of bytes. The output may be the text's own memory, starting at or
/// before the text: each piece is copied out before any byte is written for it, so the writing stays behind the
/// reading.
std::optional<std::size_t> decodeEscapingSlashesTo(std::string_view text, std::uint8_t* output) {
    std::size_t paddingCount = 0;
    for (; paddingCount < 2 && text.ends_with(padding); ++paddingCount) {
        text.remove_suffix(1);
    }
    std::uint32_t allBits = 0;
    std::size_t digitCount = 0;
    // Each piece is unescaped into the cache and decoded from there; a short group waits for the next piece.
    constexpr std::size_t pieceLength = 4096;
    std::array<std::uint8_t, pieceLength + groupDigits + 16> digits{};
    std::size_t waiting = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t length = std::min(pieceLength, text.size() - start);
        if (start + length < text.size() && text[start + length - 1] == '\\') {
            --length; // the escape goes whole into the next piece
        }
        const auto unescaped =
            unescapeSlashes(text.substr(start, length), reinterpret_cast<char*>(digits.data() + waiting));
        if (!unescaped) {
            return std::nullopt;
        }
        start += length;
        digitCount += *unescaped;
        const std::size_t available = waiting + *unescaped;
        std::size_t used = 0;
        for (; available - used >= groupDigits; used += groupDigits, output += groupBytes) {
            allBits |= standardTables.decodeGroup(digits.data() + used, output);
        }
        waiting = available - used;
        std::memmove(digits.data(), digits.data() + used, waiting);
    }
    std::array<std::uint8_t, groupDigits> last{'A', 'A', 'A', 'A'};
    std::copy_n(digits.begin(), waiting, last.begin());
    allBits |= standardTables.decodeGroup(last.data(), output);
    if ((allBits & foreignBit) != 0 || (digitCount + paddingCount) % groupDigits != 0) {
        return std::nullopt;
    }
    return digitCount * groupBytes / groupDigits;
}

/// The room that `decodeEscapingSlashesTo` needs for a text of that length.
constexpr std::size_t decodingRoom(std::size_t length) {
    return length * groupBytes / groupDigits + groupBytes;
}

} // namespace

std::string encode(ByteView bytes, Alphabet alphabet) {
    std::string text(encodedSize(bytes.size()), '\0');
    encodePadded(bytes, tablesFor(alphabet), text.data());
    while (alphabet == Alphabet::urlSafe && text.ends_with(padding)) {
        text.pop_back();
    }
    return text;
}

void appendEncoded(Bytes& output, ByteView bytes) {
    const std::size_t start = output.size();
    output.resize(start + encodedSize(bytes.size()));
    encodePadded(bytes, standardTables, reinterpret_cast<char*>(output.data() + start));
}

void appendEncodedEscapingSlashes(Bytes& output, ByteView bytes) {
    // A piece's digits stay in the cache until they are copied out. Only what is written of them is read, so they are
    // not cleared first: that would cost more than encoding the short data of a small file.
    constexpr std::size_t pieceBytes = groupBytes * 1024;
    std::array<char, 2 * encodedSize(pieceBytes) + groupDigits> digits;
    for (std::size_t start = 0; start < bytes.size(); start += pieceBytes) {
        const ByteView piece = bytes.subspan(start, std::min(pieceBytes, bytes.size() - start));
        char* end = encodeEscapingSlashes(piece, digits.data());
        if (const std::size_t rest = piece.size() % groupBytes; rest > 0) {
            std::array<char, groupDigits> last{};
            encodePadded(piece.last(rest), standardTables, last.data());
            for (const char digit : last) {
                if (digit == '/') {
                    *end++ = '\\';
                }
                *end++ = digit;
            }
        }
        append(output,
               {reinterpret_cast<const std::uint8_t*>(digits.data()), static_cast<std::size_t>(end - digits.data())});
    }
}

std::optional<Bytes> decodeEscapingSlashes(std::string_view text) {
    // The bytes may have a little spare room: the escapes are found on the way, so that the text is read once.
    Bytes bytes(decodingRoom(text.size()));
    const auto size = decodeEscapingSlashesTo(text, bytes.data());
    if (!size) {
        return std::nullopt;
    }
    bytes.resize(*size);
    return bytes;
}

bool escapesOnlySlashes(std::string_view text) {
    std::size_t at = 0;
#ifdef __SSE2__
    // Each character beside the one after it, block by block without a branch: an escape is rare, another rarer still.
    constexpr std::size_t blockSize = 16;
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i slash = _mm_set1_epi8('/');
    __m128i misplaced = _mm_setzero_si128();
    for (; at + blockSize < text.size(); at += blockSize) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i following = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
        misplaced = _mm_or_si128(
            misplaced, _mm_andnot_si128(_mm_cmpeq_epi8(following, slash), _mm_cmpeq_epi8(characters, backslash)));
    }
    if (_mm_movemask_epi8(misplaced) != 0) {
        return false;
    }
#endif
    for (; at < text.size(); ++at) {
        if (text[at] == '\\' && (at + 1 == text.size() || text[at + 1] != '/')) {
            return false;
        }
    }
    return true;
}

bool decodeEscapingSlashesInPlace(Bytes& buffer, std::size_t textBegin, std::size_t textLength) {
    if (textBegin > buffer.size() || textLength > buffer.size() - textBegin) {
        throw std::out_of_range("The text does not lie in the buffer.");
    }
    // Only a very short text at the very start can need more room than it takes.
    buffer.resize(std::max(buffer.size(), decodingRoom(textLength)));
    const std::string_view text(reinterpret_cast<const char*>(buffer.data() + textBegin), textLength);
    const auto size = decodeEscapingSlashesTo(text, buffer.data());
    if (!size) {
        return false;
    }
    buffer.resize(*size);
    return true;
}

std::optional<Bytes> decode(std::string_view text, Alphabet alphabet) {
    const auto digits = withoutPadding(text, alphabet);
    if (!digits) {
        return std::nullopt;
    }
    const Tables& tables = tablesFor(alphabet);
    const std::size_t byteCount = digits->size() * groupBytes / groupDigits;
    Bytes bytes(byteCount + groupBytes);
    const std::uint8_t* input = asBytes(*digits).data();
    std::uint8_t* output = bytes.data();
    std::size_t remaining = digits->size();
    std::uint32_t allBits = 0;
    for (; remaining >= groupDigits; remaining -= groupDigits, input += groupDigits, output += groupBytes) {
        allBits |= tables.decodeGroup(input, output);
    }
    std::array<std::uint8_t, groupDigits> last{'A', 'A', 'A', 'A'};
    std::copy_n(input, remaining, last.begin());
    allBits |= tables.decodeGroup(last.data(), output);
    if ((allBits & foreignBit) != 0) {
        return std::nullopt;
    }
    bytes.resize(byteCount);
    return bytes;
}

} // namespace parvex::base64
