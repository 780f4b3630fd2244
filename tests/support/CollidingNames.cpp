#include "tests/support/CollidingNames.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace parvex::test {
namespace {

// libstdc++ hashes bytes with MurmurHash64A and a fixed seed. Each 8-byte block is mixed into the state by steps
// that can all be undone, so for any first block there is a second that brings the state to a chosen value, and
// the final mixing only sees that state.
constexpr std::uint64_t multiplier = 0xc6a4'a793'5bd1'e995u;
constexpr std::uint64_t seed = 0xc70f'6907u;
constexpr std::uint64_t chosenState = 0x0123'4567'89ab'cdefu;

constexpr std::uint64_t inverseOf(std::uint64_t odd) {
    std::uint64_t inverse = odd; // right in 3 bits; each step doubles them
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - odd * inverse;
    }
    return inverse;
}
constexpr std::uint64_t inverseMultiplier = inverseOf(multiplier);
static_assert(multiplier * inverseMultiplier == 1);

constexpr std::uint64_t shiftMix(std::uint64_t value) {
    return value ^ (value >> 47); // its own inverse, since 47 is more than half of 64
}
constexpr std::uint64_t blockMix(std::uint64_t block) {
    return shiftMix(block * multiplier) * multiplier;
}
constexpr std::uint64_t unmixedBlock(std::uint64_t mixed) {
    return shiftMix(mixed * inverseMultiplier) * inverseMultiplier;
}
static_assert(unmixedBlock(blockMix(0x6e61'6d65'7320'3136u)) == 0x6e61'6d65'7320'3136u);

constexpr std::string_view alphabet = " !\"#$%&'()*+,-.0123456789;<=>?@[]^_`abcdefghijklmnopqrstuvwxyz{|}";

static_assert(alphabet.size() == 95 - 4 - 26);

constexpr std::array<bool, 256> isLetterOfAlphabet = [] {
    std::array<bool, 256> table{};
    for (const char letter : alphabet) {
        table[static_cast<unsigned char>(letter)] = true;
    }
    return table;
}();

bool isInAlphabet(std::uint64_t block) {
    for (int byte = 0; byte < 8; ++byte) {
        if (!isLetterOfAlphabet[(block >> (8 * byte)) & 0xff]) {
            return false;
        }
    }
    return true;
}

std::uint64_t blockOf(std::string_view bytes) {
    std::uint64_t block = 0;
    std::memcpy(&block, bytes.data(), sizeof(block)); // little-endian, as libstdc++ loads it here
    return block;
}

} // namespace

std::vector<std::string> collidingNames(std::string_view prefix, std::size_t count) {
    if (prefix.size() % 8 != 0) {
        throw std::invalid_argument("prefix length");
    }
    std::uint64_t state = seed ^ ((prefix.size() + 16) * multiplier);
    for (std::size_t offset = 0; offset < prefix.size(); offset += 8) {
        state = (state ^ blockMix(blockOf(prefix.substr(offset, 8)))) * multiplier;
    }
    std::vector<std::string> names;
    names.reserve(count);
    // The first blocks count up in the alphabet's digits, so no two names are alike.
    std::array<std::size_t, 8> digits{};
    std::uint64_t first = blockOf(std::string(8, alphabet[0]));
    while (names.size() < count) {
        const std::uint64_t afterFirst = (state ^ blockMix(first)) * multiplier;
        const std::uint64_t second = unmixedBlock(afterFirst ^ (chosenState * inverseMultiplier));
        if (isInAlphabet(second)) {
            std::string& name = names.emplace_back(prefix);
            name.resize(prefix.size() + 16);
            std::memcpy(name.data() + prefix.size(), &first, sizeof(first));
            std::memcpy(name.data() + prefix.size() + 8, &second, sizeof(second));
        }
        for (std::size_t place = 0; place < digits.size(); ++place) {
            digits[place] = (digits[place] + 1) % alphabet.size();
            const auto shift = 8 * place;
            first = (first & ~(std::uint64_t{0xff} << shift)) |
                    (std::uint64_t{static_cast<unsigned char>(alphabet[digits[place]])} << shift);
            if (digits[place] != 0) {
                break;
            }
        }
    }
    return names;
}

std::vector<std::string> collidingKeys(std::size_t count) {
    constexpr std::array<std::string_view, 3> blocks{"Az", "BY", "C8"};
    constexpr std::size_t blockCount = 11; // 3^11 keys
    std::vector<std::string> keys(count);
    for (std::size_t number = 0; number < count; ++number) {
        for (std::size_t rest = number, block = 0; block < blockCount; ++block, rest /= 3) {
            keys[number] += blocks.at(rest % 3);
        }
    }
    return keys;
}

} // namespace parvex::test
