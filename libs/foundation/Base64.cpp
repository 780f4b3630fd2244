#include "libs/foundation/Base64.h"

#include <algorithm>
#include <array>
#include <cstring>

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
