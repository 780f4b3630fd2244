#include "libs/foundation/TextHash.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>

#include <unistd.h>

namespace parvex {
namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() noexcept {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t word) noexcept {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

std::uint64_t littleEndianWord(const char* bytes, std::size_t count) noexcept {
    std::uint64_t word = 0;
    for (std::size_t index = 0; index < count; ++index) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[index])} << (8 * index);
    }
    return word;
}

std::array<std::uint64_t, 2> drawnKey() {
    std::array<std::uint64_t, 2> key{};
    if (getentropy(key.data(), sizeof(key)) != 0) {
        throw std::system_error(errno, std::generic_category(), "getentropy");
    }
    return key;
}

/// Drawn once a process, by the first `TextHash`; a draw that throws is tried again by the next.
const std::array<std::uint64_t, 2>& processKey() {
    static const std::array<std::uint64_t, 2> key = drawnKey();
    return key;
}

} // namespace

std::uint64_t sipHash(const std::array<std::uint64_t, 2>& key, std::string_view text) noexcept {
    SipState state{key[0] ^ 0x736f'6d65'7073'6575u, key[1] ^ 0x646f'7261'6e64'6f6du, key[0] ^ 0x6c79'6765'6e65'7261u,
                   key[1] ^ 0x7465'6462'7974'6573u};
    const std::size_t wholeWords = text.size() / 8;
    for (std::size_t index = 0; index < wholeWords; ++index) {
        state.compress(littleEndianWord(text.data() + 8 * index, 8));
    }
    const std::size_t rest = text.size() % 8;
    state.compress(littleEndianWord(text.data() + 8 * wholeWords, rest) | (std::uint64_t{text.size()} << 56));
    state.v2 ^= 0xff;
    for (int index = 0; index < 4; ++index) {
        state.round();
    }
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

// What makes libstdc++ keep the hashes.
static_assert(!std::is_nothrow_invocable_v<const TextHash&, std::string_view>);

TextHash::TextHash() {
    (void)processKey();
}

std::size_t TextHash::operator()(std::string_view text) const {
    // Drawn already, by the constructor.
    return sipHash(processKey(), text);
}

} // namespace parvex
