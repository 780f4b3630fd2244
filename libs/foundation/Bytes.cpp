#include "libs/foundation/Bytes.h"

#include <charconv>

namespace parvex {

std::string hexEncoded(ByteView bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::optional<Bytes> hexDecoded(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes bytes(text.size() / 2);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const char* pair = &text[index * 2];
        if (std::from_chars(pair, pair + 2, bytes[index], 16).ptr != pair + 2) {
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace parvex
