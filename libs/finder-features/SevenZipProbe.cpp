#include "libs/finder-features/ArchiveProbes.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <array>

#include <lzma.h>

namespace parvex::finder {
namespace {

constexpr std::string_view signature = "7z\xBC\xAF\x27\x1C";
constexpr std::string_view aesCoderIdentifier = "\x06\xF1\x07\x01";
constexpr std::string_view lzmaCoderIdentifier = "\x03\x01\x01";
constexpr std::string_view lzma2CoderIdentifier = "\x21";
constexpr std::uint64_t startHeaderSize = 32;
constexpr std::uint64_t largestHeader = 67'108'864;
constexpr std::uint64_t chunkSize = 65'536;

/// What the format calls property IDs.
enum Tag : std::uint8_t {
    endTag = 0x00,
    packInfoTag = 0x06,
    unpackInfoTag = 0x07,
    sizeTag = 0x09,
    checksumTag = 0x0A,
    folderTag = 0x0B,
    unpackSizeTag = 0x0C,
    encodedHeaderTag = 0x17,
};

/// Looks for the AES coder in data that arrives in pieces, across their borders too.
class AesSearch {
public:
    [[nodiscard]] bool finds(ByteView chunk) {
        window_.erase(0, window_.size() - std::min(window_.size(), aesCoderIdentifier.size() - 1));
        window_ += asText(chunk);
        return text::contains(window_, aesCoderIdentifier);
    }

private:
    std::string window_;
};

/// Reads the fields of a header. Once one is missing or unexpected, `isIntact` stays false.
class HeaderReader {
public:
    explicit HeaderReader(ByteView bytes) : rest_(bytes) {}

    [[nodiscard]] bool isIntact() const { return isIntact_; }

    ByteView bytes(std::uint64_t count) {
        isIntact_ = isIntact_ && count <= rest_.size();
        const ByteView taken = rest_.first(isIntact_ ? count : 0);
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    std::uint8_t byte() {
        const ByteView taken = bytes(1);
        return taken.empty() ? 0 : taken.front();
    }

    /// Each leading 1 of the first byte stands for a further byte; its other bits are the most significant.
    std::uint64_t number() {
        const std::uint8_t first = byte();
        const int more = std::countl_one(first);
        std::uint64_t value = 0;
        for (int index = 0; index < more; ++index) {
            value |= std::uint64_t{byte()} << (8 * index);
        }
        return more < 8 ? value | std::uint64_t{first & (0x7FU >> more)} << (8 * more) : value;
    }

    void expect(std::initializer_list<std::uint8_t> expected) {
        isIntact_ = std::ranges::equal(bytes(expected.size()), expected) && isIntact_;
    }

    [[nodiscard]] bool nextIs(Tag tag) const { return !rest_.empty() && rest_.front() == tag; }

private:
    ByteView rest_;
    bool isIntact_ = true;
};

/// Where the real header lies when the archive keeps it compressed, and how it was.
struct PackedHeader {
    std::uint64_t offset = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t unpackedSize = 0;
    ByteView coder;
    ByteView coderProperties;
};

/// Understands what archivers write: one stream, through one coder.
std::optional<PackedHeader> parsePackedHeader(ByteView bytes) {
    constexpr std::uint8_t identifierSizeMask = 0x0F;
    constexpr std::uint8_t hasPropertiesFlag = 0x20;
    HeaderReader reader(bytes);
    PackedHeader header;
    reader.expect({encodedHeaderTag, packInfoTag});
    header.offset = reader.number();
    reader.expect({1, sizeTag});
    header.packedSize = reader.number();
    if (reader.nextIs(checksumTag)) {
        reader.expect({checksumTag, 1});
        reader.bytes(sizeof(std::uint32_t));
    }
    // One folder, described in place, of one coder.
    reader.expect({endTag, unpackInfoTag, folderTag, 1, 0, 1});
    const std::uint8_t flags = reader.byte();
    header.coder = reader.bytes(flags & identifierSizeMask);
    header.coderProperties = reader.bytes(reader.number());
    reader.expect({unpackSizeTag});
    header.unpackedSize = reader.number();

    const bool isUsable = reader.isIntact() && (flags & ~identifierSizeMask) == hasPropertiesFlag &&
                          header.packedSize <= largestHeader && header.unpackedSize >= 1 &&
                          header.unpackedSize <= largestHeader;
    return isUsable ? std::optional(header) : std::nullopt;
}

[[nodiscard]] bool startDecoder(lzma_stream& stream, const PackedHeader& header) {
    const std::string_view coder = asText(header.coder);
    std::array<lzma_filter, 2> filters{{
        {coder == lzmaCoderIdentifier ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, nullptr},
        {LZMA_VLI_UNKNOWN, nullptr},
    }};
    if ((coder != lzmaCoderIdentifier && coder != lzma2CoderIdentifier) ||
        lzma_properties_decode(filters.data(), nullptr, header.coderProperties.data(), header.coderProperties.size()) !=
            LZMA_OK) {
        return false;
    }
    const ScopeExit freeOptions([&] { lzma_filters_free(filters.data(), nullptr); });
    // The archive may ask for gigabytes, but nothing can refer further back than the header is long.
    static_cast<lzma_options_lzma*>(filters.front().options)->dict_size =
        std::max(static_cast<std::uint32_t>(header.unpackedSize), LZMA_DICT_SIZE_MIN);
    return lzma_raw_decoder(&stream, filters.data()) == LZMA_OK;
}

[[nodiscard]] bool seekPastStartHeader(File& archive, std::uint64_t offset) {
    const auto position = checkedSum(offset, startHeaderSize);
    if (position) {
        archive.seek(*position);
    }
    return position.has_value();
}

std::optional<bool> searchPackedHeader(File& archive, const PackedHeader& header) {
    lzma_stream stream = LZMA_STREAM_INIT;
    const ScopeExit endStream([&] { lzma_end(&stream); });
    if (!seekPastStartHeader(archive, header.offset) || !startDecoder(stream, header)) {
        return std::nullopt;
    }
    const Bytes packed = archive.readUpTo(header.packedSize);
    stream.next_in = packed.data();
    stream.avail_in = packed.size();

    AesSearch search;
    Bytes chunk;
    while (stream.total_out < header.unpackedSize) {
        chunk.resize(std::min(chunkSize, header.unpackedSize - stream.total_out));
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        // The stream has no end marker, so only a chunk that stays short shows damage.
        [[maybe_unused]] const lzma_ret status = lzma_code(&stream, LZMA_RUN);
        if (stream.avail_out != 0) {
            return std::nullopt;
        }
        if (search.finds(chunk)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<bool> isSevenZipEncrypted(File& archive) {
    const Bytes start = archive.readUpTo(startHeaderSize);
    if (start.size() < startHeaderSize || !asText(start).starts_with(signature)) {
        return std::nullopt;
    }
    const auto offset = readLittleEndian<std::uint64_t>(ByteView(start).subspan(12));
    const auto size = readLittleEndian<std::uint64_t>(ByteView(start).subspan(20));
    if (size == 0 || size > largestHeader || !seekPastStartHeader(archive, offset)) {
        return std::nullopt;
    }

    AesSearch search;
    Bytes firstChunk;
    for (std::uint64_t left = size; left > 0;) {
        Bytes chunk = archive.readUpTo(std::min(left, chunkSize));
        if (chunk.empty()) {
            return std::nullopt;
        }
        if (search.finds(chunk)) {
            return true;
        }
        left -= chunk.size();
        if (firstChunk.empty()) {
            firstChunk = std::move(chunk);
        }
    }
    if (firstChunk.front() != encodedHeaderTag) {
        return false;
    }
    // A header that is compressed but not encrypted hides the coders of the contents.
    const auto packed = parsePackedHeader(firstChunk);
    return packed ? searchPackedHeader(archive, *packed) : std::nullopt;
}

} // namespace parvex::finder
