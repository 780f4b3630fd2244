#include "libs/finder-features/ArchiveProbes.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr std::string_view endRecordSignature = "PK\x05\x06";
constexpr std::string_view entrySignature = "PK\x01\x02";
constexpr std::uint64_t largestTail = 67'584;
constexpr std::uint64_t largestDirectory = 4'194'304;
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t entryHeaderSize = 46;
constexpr std::uint32_t zip64Marker = 0xFFFF'FFFF;
constexpr unsigned encryptedFlag = 1;

struct CentralDirectory {
    std::uint32_t offset;
    std::uint32_t size;
    std::size_t entryCount;
};

std::size_t shortAt(ByteView record, std::size_t offset) {
    return readLittleEndian<std::uint16_t>(record.subspan(offset));
}

std::uint32_t longAt(ByteView record, std::size_t offset) {
    return readLittleEndian<std::uint32_t>(record.subspan(offset));
}

std::optional<CentralDirectory> findCentralDirectory(ByteView tail, std::uint64_t fileSize) {
    const std::size_t start = asText(tail).rfind(endRecordSignature);
    if (start == std::string_view::npos || tail.size() - start < endRecordSize) {
        return std::nullopt;
    }
    const ByteView record = tail.subspan(start);
    const CentralDirectory directory{
        .offset = longAt(record, 16), .size = longAt(record, 12), .entryCount = shortAt(record, 8)};
    const bool isOneDisk =
        shortAt(record, 4) == 0 && shortAt(record, 6) == 0 && shortAt(record, 10) == directory.entryCount;
    const bool commentEndsFile = endRecordSize + shortAt(record, 20) == record.size();
    const bool isInReach = directory.offset != zip64Marker && directory.size <= largestDirectory &&
                           std::uint64_t{directory.offset} + directory.size <= fileSize;
    return isOneDisk && commentEndsFile && isInReach ? std::optional(directory) : std::nullopt;
}

std::optional<bool> hasEncryptedEntry(ByteView entries, std::size_t expectedCount) {
    std::size_t count = 0;
    for (; !entries.empty(); ++count) {
        if (entries.size() < entryHeaderSize || !asText(entries).starts_with(entrySignature)) {
            return std::nullopt;
        }
        if ((shortAt(entries, 8) & encryptedFlag) != 0) {
            return true;
        }
        // The name, the extra field and the comment follow the header.
        const std::size_t size = entryHeaderSize + shortAt(entries, 28) + shortAt(entries, 30) + shortAt(entries, 32);
        if (size > entries.size()) {
            return std::nullopt;
        }
        entries = entries.subspan(size);
    }
    return count == expectedCount ? std::optional(false) : std::nullopt;
}

} // namespace

std::optional<bool> isZipEncrypted(File& archive) {
    const std::uint64_t fileSize = archive.status().size;
    const std::uint64_t tailSize = std::min(fileSize, largestTail);
    archive.seek(fileSize - tailSize);
    const auto directory = findCentralDirectory(archive.readUpTo(tailSize), fileSize);
    if (!directory) {
        return std::nullopt;
    }
    archive.seek(directory->offset);
    const Bytes entries = archive.readUpTo(directory->size);
    return entries.size() == directory->size ? hasEncryptedEntry(entries, directory->entryCount) : std::nullopt;
}

} // namespace parvex::finder
