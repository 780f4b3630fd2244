#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parvex {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

[[nodiscard]] inline ByteView asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The same memory as characters; nothing checks that it is UTF-8.
[[nodiscard]] inline std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[nodiscard]] inline Bytes toBytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

[[nodiscard]] inline Bytes toBytes(std::string_view text) {
    return toBytes(asBytes(text));
}

inline void append(Bytes& bytes, ByteView more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

/// Two lower-case digits a byte.
[[nodiscard]] std::string hexEncoded(ByteView bytes);
[[nodiscard]] std::optional<Bytes> hexDecoded(std::string_view text);

/// FNV-1a, 64 bits: the same in every run and on every machine, and no protection against anyone.
[[nodiscard]] constexpr std::uint64_t fnv1aHash(ByteView bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3;
    }
    return hash;
}

/// Reads the integer that the first bytes hold; there must be enough of them.
template <std::unsigned_integral Integer>
[[nodiscard]] constexpr Integer readBigEndian(ByteView bytes) {
    Integer value = 0;
    for (const std::uint8_t byte : bytes.first(sizeof(Integer))) {
        value = static_cast<Integer>(value << 8 | byte);
    }
    return value;
}

template <std::unsigned_integral Integer>
[[nodiscard]] constexpr Integer readLittleEndian(ByteView bytes) {
    Integer value = 0;
    for (std::size_t index = sizeof(Integer); index-- > 0;) {
        value = static_cast<Integer>(value << 8 | bytes[index]);
    }
    return value;
}

template <std::unsigned_integral Integer>
void appendBigEndian(Bytes& bytes, Integer value) {
    for (std::size_t index = sizeof(Integer); index-- > 0;) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
}

} // namespace parvex
