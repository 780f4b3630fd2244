#include "libs/foundation/Uuid.h"

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace parvex {
namespace {

constexpr std::size_t textSize = 36;
constexpr std::array<std::size_t, 4> hyphenPlaces{8, 13, 18, 23};

} // namespace

Uuid Uuid::random() {
    Uuid uuid;
    if (getentropy(uuid.bytes.data(), uuid.bytes.size()) != 0) {
        throw std::system_error(errno, std::generic_category(), "getentropy");
    }
    uuid.bytes[6] = (uuid.bytes[6] & 0x0F) | 0x40; // the version
    uuid.bytes[8] = (uuid.bytes[8] & 0x3F) | 0x80; // the variant
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != textSize ||
        !std::ranges::all_of(hyphenPlaces, [&](std::size_t place) { return text[place] == '-'; })) {
        return std::nullopt;
    }
    Uuid uuid;
    const auto decoded = hexDecoded(text::replacingAll(text, "-", ""));
    if (!decoded || decoded->size() != uuid.bytes.size()) {
        return std::nullopt;
    }
    std::ranges::copy(*decoded, uuid.bytes.begin());
    return uuid;
}

std::string Uuid::text() const {
    std::string digits = hexEncoded(bytes);
    for (const std::size_t place : hyphenPlaces) {
        digits.insert(place, 1, '-');
    }
    return text::uppercased(digits);
}

} // namespace parvex
