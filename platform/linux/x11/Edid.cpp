#include "platform/linux/x11/Edid.h"

#include "libs/foundation/Text.h"

#include <algorithm>
#include <numeric>

namespace parvex::platform {
namespace {

constexpr auto header = std::to_array<std::uint8_t>({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
constexpr std::size_t vendorOffset = 8;
constexpr std::size_t productOffset = 10;
constexpr std::size_t serialOffset = 12;
constexpr auto descriptorOffsets = std::to_array<std::size_t>({54, 72, 90, 108});
constexpr std::size_t textOffset = 5;
constexpr std::size_t textSize = 13;
constexpr std::uint32_t nameTag = 0xFC;
constexpr std::uint32_t serialTag = 0xFF;

std::string descriptorText(ByteView block, std::uint32_t tag) {
    for (const std::size_t offset : descriptorOffsets) {
        if (readBigEndian<std::uint32_t>(block.subspan(offset)) == tag) {
            const std::string_view field = asText(block.subspan(offset + textOffset, textSize));
            std::string line(field.substr(0, field.find('\n')));
            std::erase_if(line, [](char character) { return character < ' ' || character > '~'; });
            return std::string(text::trimmed(line));
        }
    }
    return {};
}

} // namespace

std::optional<Edid> Edid::parse(ByteView bytes) {
    if (bytes.size() < blockSize) {
        return std::nullopt;
    }
    const ByteView block = bytes.first(blockSize);
    if (!std::ranges::equal(block.first(header.size()), header) ||
        static_cast<std::uint8_t>(std::accumulate(block.begin(), block.end(), 0)) != 0) {
        return std::nullopt;
    }
    return Edid{
        .block = toBytes(block),
        .vendorId = readBigEndian<std::uint16_t>(block.subspan(vendorOffset)),
        .productId = readLittleEndian<std::uint16_t>(block.subspan(productOffset)),
        .serialNumber = readLittleEndian<std::uint32_t>(block.subspan(serialOffset)),
        .name = descriptorText(block, nameTag),
        .serialText = descriptorText(block, serialTag),
    };
}

} // namespace parvex::platform
