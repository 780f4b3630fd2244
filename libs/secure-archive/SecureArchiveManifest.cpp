#include "libs/secure-archive/SecureArchiveManifest.h"

#include "libs/crypto/AesGcm.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>

namespace parvex::safes {
namespace {

using Kind = SecureArchiveEntry::Kind;

constexpr json::Options sealedForm{.sortedKeys = true, .escapesSlashes = true};

struct SecureArchiveChunkAAD {
    std::string_view archiveID;
    std::string_view entryID;
    std::string_view relativePath;
    std::uint64_t chunkIndex = 0;
    std::uint64_t plainOffset = 0;
    std::uint64_t plainLength = 0;

    static void members(auto& member) {
        member("archiveID", &SecureArchiveChunkAAD::archiveID);
        member("chunkIndex", &SecureArchiveChunkAAD::chunkIndex);
        member("entryID", &SecureArchiveChunkAAD::entryID);
        member("plainLength", &SecureArchiveChunkAAD::plainLength);
        member("plainOffset", &SecureArchiveChunkAAD::plainOffset);
        member("relativePath", &SecureArchiveChunkAAD::relativePath);
    }
};

struct ByteRange {
    std::uint64_t start;
    std::uint64_t end;
};

void require(bool holds) {
    if (!holds) {
        throw SecureArchiveError(SecureArchiveError::Case::invalidArchive);
    }
}

void validateChunks(const SecureArchiveEntry& entry, std::uint64_t contentByteCount, std::size_t chunkSize,
                    std::vector<ByteRange>& ranges) {
    std::uint64_t index = 0;
    std::uint64_t plainOffset = 0;
    for (const SecureArchiveChunk& chunk : entry.chunks) {
        require(chunk.index == index++ && chunk.plainOffset == plainOffset);
        require(chunk.plainSize >= 1 && chunk.plainSize <= chunkSize);
        require(chunk.encryptedSize == chunk.plainSize + crypto::AesGcm::overhead);
        const auto end = checkedSum(chunk.offset, chunk.encryptedSize);
        require(end && *end <= contentByteCount);
        ranges.push_back({chunk.offset, *end});
        plainOffset += chunk.plainSize;
    }
    require(plainOffset == entry.size);
}

void requireNoOverlap(std::vector<ByteRange> ranges) {
    std::ranges::sort(ranges, {}, &ByteRange::start);
    const auto overlap = [](const ByteRange& first, const ByteRange& second) { return second.start < first.end; };
    require(std::ranges::adjacent_find(ranges, overlap) == ranges.end());
}

} // namespace

Bytes encodeManifest(SecureArchiveManifest manifest) {
    std::vector<std::pair<std::string, SecureArchiveEntry*>> order;
    order.reserve(manifest.entries.size());
    for (SecureArchiveEntry& entry : manifest.entries) {
        order.emplace_back(text::composed(entry.path), &entry);
    }
    std::ranges::sort(order);

    std::vector<SecureArchiveEntry> sorted;
    sorted.reserve(order.size());
    for (const auto& [key, entry] : order) {
        sorted.push_back(std::move(*entry));
    }
    manifest.entries = std::move(sorted);
    return json::encode(manifest, sealedForm);
}

SecureArchiveManifest decodeManifest(ByteView json) {
    auto manifest = json::tryDecode<SecureArchiveManifest>(json);
    require(manifest.has_value());
    return std::move(*manifest);
}

Bytes chunkBinding(std::string_view archiveID, const SecureArchiveEntry& entry, const SecureArchiveChunk& chunk) {
    return json::encode(
        SecureArchiveChunkAAD{archiveID, entry.id, entry.path, chunk.index, chunk.plainOffset, chunk.plainSize},
        sealedForm);
}

void validateManifest(const SecureArchiveManifest& manifest, std::uint64_t contentByteCount,
                      const SecureArchiveLimits& limits) {
    require(manifest.version == SecureArchiveManifest::currentVersion && !manifest.archiveID.empty());
    require(!manifest.entries.empty() && manifest.entries.size() <= limits.maxManifestEntryCount);

    std::unordered_set<std::string_view> identifiers(manifest.entries.size());
    std::unordered_map<std::string, Kind> kinds(manifest.entries.size());
    std::vector<ByteRange> ranges;
    for (const SecureArchiveEntry& entry : manifest.entries) {
        SecureArchivePathValidator::validateRelativePath(entry.path);
        require(!entry.id.empty() && identifiers.insert(entry.id).second);
        require(kinds.emplace(foldedPathKey(entry.path), entry.kind).second);
        require(entry.kind == Kind::file || entry.chunks.empty());
        require(ranges.size() + entry.chunks.size() <= limits.maxManifestChunkCount);
        validateChunks(entry, contentByteCount, limits.chunkSize, ranges);
    }
    requireNoOverlap(std::move(ranges));

    // The parent is enough: it is an entry too, and so has its own parent checked.
    for (const SecureArchiveEntry& entry : manifest.entries) {
        if (const std::string_view parent = parentPath(entry.path); !parent.empty()) {
            const auto found = kinds.find(foldedPathKey(parent));
            require(found != kinds.end() && found->second == Kind::directory);
        }
    }
}

} // namespace parvex::safes
