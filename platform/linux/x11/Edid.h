#pragma once

#include "libs/foundation/Bytes.h"

#include <string>

namespace parvex::platform {

/// What a display says of itself in the first block of its EDID.
struct Edid {
    static constexpr std::size_t blockSize = 128;

    /// Nothing when the block is cut short or damaged.
    [[nodiscard]] static std::optional<Edid> parse(ByteView bytes);

    Bytes block;
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::uint32_t serialNumber = 0;
    std::string name;
    std::string serialText;

    bool operator==(const Edid&) const = default;
};

} // namespace parvex::platform
