#pragma once

#include "libs/foundation/Bytes.h"

namespace parvex::finder {

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// What the header of a PNG file says; nothing for other data.
[[nodiscard]] inline std::optional<PixelSize> pngSize(ByteView data) {
    using namespace std::string_view_literals;
    // The signature, then the length and the type of the first chunk.
    constexpr std::string_view start = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"sv;
    if (data.size() < start.size() + sizeof(PixelSize) || !asText(data).starts_with(start)) {
        return std::nullopt;
    }
    const ByteView fields = data.subspan(start.size());
    return PixelSize{readBigEndian<std::uint32_t>(fields),
                     readBigEndian<std::uint32_t>(fields.subspan(sizeof(std::uint32_t)))};
}

} // namespace parvex::finder
