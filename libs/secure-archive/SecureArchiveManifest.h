#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/IndexIterator.h"
#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

#include <span>

namespace parvex::safes {

/// One sealed piece of a file. `offset` counts from the start of the content area.
struct SecureArchiveChunk {
    std::uint64_t index = 0;
    std::uint64_t offset = 0;
    std::uint64_t encryptedSize = 0;
    std::uint64_t plainOffset = 0;
    std::uint64_t plainSize = 0;

    bool operator==(const SecureArchiveChunk&) const = default;
};

/// One item of a Safe, as a view into the manifest that holds it: valid while that manifest lives unchanged.
struct SecureArchiveEntry {
    using Kind = SecureArchiveListedEntryKind;

    std::string_view id;
    std::string_view path;
    Kind kind = Kind::file;
    std::uint64_t size = 0;
    std::span<const SecureArchiveChunk> chunks;
};

/// Every item of a Safe, with the places of its chunks. A full Safe has a hundred thousand entries, so they are held
/// in one text of all identifiers and paths, records of a fixed size and one list of all chunks, rather than as
/// objects of their own.
class SecureArchiveManifest {
public:
    static constexpr std::int64_t currentVersion = 1;

    using Iterator = IndexIterator<SecureArchiveManifest, SecureArchiveEntry>;

    explicit SecureArchiveManifest(std::string archiveID = {}, std::int64_t version = currentVersion)
        : version(version), archiveID(std::move(archiveID)) {}

    std::int64_t version;
    std::string archiveID;

    [[nodiscard]] std::size_t size() const { return records_.size(); }
    [[nodiscard]] bool empty() const { return records_.empty(); }
    [[nodiscard]] SecureArchiveEntry operator[](std::size_t index) const;
    [[nodiscard]] Iterator begin() const { return {*this, 0}; }
    [[nodiscard]] Iterator end() const { return {*this, size()}; }
    /// All the chunks of all the entries.
    [[nodiscard]] std::size_t chunkCount() const { return chunks_.size(); }

    void append(std::string_view id, std::string_view path, SecureArchiveEntry::Kind kind, std::uint64_t size,
                std::span<const SecureArchiveChunk> chunks = {});
    /// Spares the copies of growing, for a manifest whose extent is known.
    void reserve(std::size_t entryCount, std::size_t textSize, std::size_t chunkCount);

    bool operator==(const SecureArchiveManifest& other) const;

private:
    struct Record {
        std::size_t id;
        std::size_t path;
        std::size_t firstChunk;
        std::uint64_t size;
        std::uint32_t idLength;
        std::uint32_t pathLength;
        std::uint32_t chunkCount;
        SecureArchiveEntry::Kind kind;
    };

    std::string text_;
    std::vector<Record> records_;
    std::vector<SecureArchiveChunk> chunks_;
};

/// Appends the JSON that is sealed, with the entries in the order of their composed paths.
void appendEncodedManifest(Bytes& output, const SecureArchiveManifest& manifest);
[[nodiscard]] Bytes encodeManifest(const SecureArchiveManifest& manifest);
/// Throws `invalidArchive`. Reads without a copy when the text has `json::readingPadding` bytes to spare after it.
[[nodiscard]] SecureArchiveManifest decodeManifest(const Bytes& json);
[[nodiscard]] SecureArchiveManifest decodeManifest(ByteView json);

/// The additional data that ties a chunk to its Safe, its item and its place in that item. It is never stored, so
/// writer and reader must agree on every byte.
[[nodiscard]] Bytes chunkBinding(std::string_view archiveID, const SecureArchiveEntry& entry,
                                 const SecureArchiveChunk& chunk);

/// All that must hold before an entry is trusted. Throws `pathTraversal` or `invalidArchive`.
void validateManifest(const SecureArchiveManifest& manifest, std::uint64_t contentByteCount,
                      const SecureArchiveLimits& limits);

} // namespace parvex::safes
