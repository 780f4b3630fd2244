#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

namespace parvex::safes {

/// One sealed piece of a file. `offset` counts from the start of the content area.
struct SecureArchiveChunk {
    std::uint64_t index = 0;
    std::uint64_t offset = 0;
    std::uint64_t encryptedSize = 0;
    std::uint64_t plainOffset = 0;
    std::uint64_t plainSize = 0;

    static void members(auto& member) {
        member("encryptedSize", &SecureArchiveChunk::encryptedSize);
        member("index", &SecureArchiveChunk::index);
        member("offset", &SecureArchiveChunk::offset);
        member("plainOffset", &SecureArchiveChunk::plainOffset);
        member("plainSize", &SecureArchiveChunk::plainSize);
    }

    bool operator==(const SecureArchiveChunk&) const = default;
};

struct SecureArchiveEntry {
    using Kind = SecureArchiveListedEntryKind;

    std::string id;
    std::string path;
    Kind kind = Kind::file;
    std::uint64_t size = 0;
    std::vector<SecureArchiveChunk> chunks;

    static void members(auto& member) {
        member("chunks", &SecureArchiveEntry::chunks);
        member("id", &SecureArchiveEntry::id);
        member("kind", &SecureArchiveEntry::kind);
        member("path", &SecureArchiveEntry::path);
        member("size", &SecureArchiveEntry::size);
    }

    bool operator==(const SecureArchiveEntry&) const = default;
};

/// Every item of a Safe, with the places of its chunks.
struct SecureArchiveManifest {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    std::string archiveID;
    std::vector<SecureArchiveEntry> entries;

    static void members(auto& member) {
        member("archiveID", &SecureArchiveManifest::archiveID);
        member("entries", &SecureArchiveManifest::entries);
        member("version", &SecureArchiveManifest::version);
    }

    bool operator==(const SecureArchiveManifest&) const = default;
};

/// The JSON that is sealed, with the entries in the order of their composed paths.
[[nodiscard]] Bytes encodeManifest(SecureArchiveManifest manifest);
/// Throws `invalidArchive`.
[[nodiscard]] SecureArchiveManifest decodeManifest(ByteView json);

/// The additional data that ties a chunk to its Safe, its item and its place in that item. It is never stored, so
/// writer and reader must agree on every byte.
[[nodiscard]] Bytes chunkBinding(std::string_view archiveID, const SecureArchiveEntry& entry,
                                 const SecureArchiveChunk& chunk);

/// All that must hold before an entry is trusted. Throws `pathTraversal` or `invalidArchive`.
void validateManifest(const SecureArchiveManifest& manifest, std::uint64_t contentByteCount,
                      const SecureArchiveLimits& limits);

} // namespace parvex::safes
