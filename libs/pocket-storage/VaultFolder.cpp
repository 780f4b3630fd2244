#include "libs/pocket-storage/VaultFolder.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/TextHash.h"
#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-storage/ItemFile.h"
#include "libs/pocket-storage/SecurePocketVaultStoreError.h"
#include "libs/pocket-storage/VaultWriting.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using Records = std::vector<SecurePocketVaultRecord>;

/// The latest record of each id, at the place of its first; of two equally recent ones the later wins.
Records deduplicatedRecords(Records records) {
    Records kept;
    std::map<Uuid, std::size_t> places;
    for (SecurePocketVaultRecord& record : records) {
        const auto [place, isNew] = places.try_emplace(record.id, kept.size());
        if (isNew) {
            kept.push_back(std::move(record));
        } else if (record.updatedAt >= kept[place->second].updatedAt) {
            kept[place->second] = std::move(record);
        }
    }
    return kept;
}

struct VaultIndex {
    Records records;

    static void members(auto& member) { member("records", &VaultIndex::records); }
    void didDecode() { records = deduplicatedRecords(std::move(records)); }
};

std::optional<SecurePocketVaultRecord> takeRecord(Records& records, const Uuid& id) {
    const auto found = std::ranges::find(records, id, &SecurePocketVaultRecord::id);
    if (found == records.end()) {
        return std::nullopt;
    }
    SecurePocketVaultRecord record = std::move(*found);
    records.erase(found);
    return record;
}

SecurePocketVaultRecord makeRecord(const SecurePocketEncryptedItem& item, SecurePocketItemKind kind, Date now) {
    const auto reference = [id = item.id.text()](std::string_view name) { return fmt::format("{}-{}.bin", id, name); };
    SecurePocketVaultRecord record{
        .id = item.id,
        .kind = kind,
        .encryptedManifestRef = reference("manifest"),
        .createdAt = item.createdAt,
        .updatedAt = now,
        .remoteState = SecurePocketRemoteState::localOnly,
    };
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        record.encryptedBlobRefs.push_back(reference(payload.id));
    }
    return record;
}

/// The manifest's, then those of the payloads.
std::vector<std::string> referencesOf(const SecurePocketVaultRecord& record) {
    std::vector<std::string> references{record.encryptedManifestRef};
    references.insert(references.end(), record.encryptedBlobRefs.begin(), record.encryptedBlobRefs.end());
    return references;
}

/// How much of an item file is written before it starts out to the disk.
constexpr std::int64_t writebackBytes = 8 << 20;
/// Shorter pieces of an item file are gathered before they are written.
constexpr std::size_t shortWriteBytes = 64 << 10;

void checkReadableSize(const Path& file, std::int64_t byteCount, std::int64_t limit) {
    if (byteCount > limit) {
        throw SecurePocketVaultStoreError::vaultMetadataTooLarge(lastComponent(file), byteCount, limit);
    }
}

} // namespace

Records decodeVaultIndex(ByteView text) {
    return json::decode<VaultIndex>(text, pocketCoding).records;
}

VaultLimits VaultLimits::clamped() const {
    const auto within = [](std::int64_t value, std::int64_t cap) { return value > 0 && value <= cap ? value : cap; };
    return {
        .maxImportedPackageBytes = within(maxImportedPackageBytes, defaultMaxImportedPackageBytes),
        .maxVaultIndexBytes = within(maxVaultIndexBytes, defaultMaxVaultIndexBytes),
        .maxRollbackBackupBytes = within(maxRollbackBackupBytes, defaultMaxRollbackBackupBytes),
        .maxItemFileBytes = within(maxItemFileBytes, defaultMaxItemFileBytes),
    };
}

VaultFolder::VaultFolder(const FileSystem& files, Path rootURL, const VaultLimits& limits)
    : files_(files), rootURL_(std::move(rootURL)), blobsURL_(rootURL_ / "Blobs"), limits_(limits.clamped()) {}

std::optional<Path> VaultFolder::blobURL(std::string_view reference) const {
    return isPlainFileName(reference) ? std::optional(blobsURL_ / reference) : std::nullopt;
}

std::vector<Path> VaultFolder::removeLeftovers(const FileSystem& files, const Path& rootURL) noexcept {
    std::vector<Path> removed;
    if (files.firstSymbolicLinkInPath(rootURL)) {
        return removed;
    }
    for (const Path& folder : {rootURL, rootURL / "Items", rootURL / "Blobs"}) {
        std::ranges::move(StagingFolder::sweep(files, folder, vaultTemporaryPrefix), std::back_inserter(removed));
    }
    return removed;
}

void VaultFolder::ensureLayout() const {
    ensureVaultDirectory(files_, rootURL_);
    for (const char* name : {"Items", "Blobs", "Packages", "Incoming"}) {
        ensureVaultDirectory(files_, rootURL_ / name);
    }
    std::call_once(*sweep_, [this] { static_cast<void>(removeLeftovers(files_, rootURL_)); });
    // Looking before locking keeps a reader from waiting for a long write.
    if (!files_.exists(indexURL())) {
        const File lock = files_.lockFolder(rootURL_);
        if (!files_.exists(indexURL())) {
            writeIndex({});
        }
    }
}

Records VaultFolder::readIndex() const {
    if (!files_.exists(indexURL())) {
        return {};
    }
    return decodeVaultIndex(readVaultFile(indexURL(), limits_.maxVaultIndexBytes));
}

SecurePocketEncryptedItem VaultFolder::readItem(const Uuid& id) const {
    const Path file = itemURL(id);
    if (!files_.exists(file)) {
        throw SecurePocketVaultStoreError::missingItem(id);
    }
    return decodeItemFile(readVaultFile(file, limits_.maxItemFileBytes));
}

SecurePocketVaultRecord VaultFolder::writeItem(SecurePocketEncryptedItem item, SecurePocketItemKind kind,
                                               Date now) const {
    const File lock = files_.lockFolder(rootURL_);
    Records records = readIndex();
    const auto earlier = takeRecord(records, item.id);
    const SecurePocketVaultRecord record = records.emplace_back(makeRecord(item, kind, now));

    const ItemFileWriter itemFile(item);
    checkItemFileFits(item, itemFile);
    std::vector<Path> targets = requiredBlobURLs(record);
    targets.push_back(itemURL(item.id));

    // The index names only files that are on the disk.
    RollbackWriter writer(files_, limits_.maxRollbackBackupBytes);
    std::vector<FileContents> contents;
    contents.reserve(targets.size());
    auto target = targets.begin();
    contents.push_back({std::move(*target++), item.encryptedManifest});
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        contents.push_back({std::move(*target++), payload.ciphertext});
    }
    // Written last, so that the disk takes the blobs meanwhile.
    contents.push_back({.path = std::move(*target), .produce = [&](File& file) { writeItemFile(itemFile, file); }});
    // Staged in the root, which holds a handful of names, so that the sweep before it does not list every blob.
    writer.write(contents, rootURL_);
    writeIndex(std::move(records));
    writer.commit();

    if (earlier) {
        removeBlobs(*earlier, referencesOf(record));
    }
    return record;
}

void VaultFolder::deleteItem(const Uuid& id) const {
    const File lock = files_.lockFolder(rootURL_);
    Records records = readIndex();
    const auto record = takeRecord(records, id);
    if (!record) {
        throw SecurePocketVaultStoreError::missingItem(id);
    }
    writeIndex(std::move(records));
    removeBlobs(*record, {});
    files_.tryRemove(itemURL(id));
}

std::vector<Path> VaultFolder::requiredBlobURLs(const SecurePocketVaultRecord& record) const {
    std::vector<Path> blobs;
    for (const std::string& reference : referencesOf(record)) {
        auto blob = blobURL(reference);
        if (!blob) {
            throw SecurePocketCryptoError(SecurePocketCryptoError::Case::unsafeRelativePath, reference);
        }
        blobs.push_back(std::move(*blob));
    }
    return blobs;
}

Bytes VaultFolder::readVaultFile(const Path& file, std::int64_t limit) const {
    return boundedRead(files_, file, limit, [&](std::int64_t byteCount) {
        return SecurePocketVaultStoreError::vaultMetadataTooLarge(lastComponent(file), byteCount, limit);
    });
}

void VaultFolder::writeItemFile(const ItemFileWriter& itemFile, File& file) const {
    std::int64_t byteCount = 0;
    std::int64_t sentToTheDisk = 0;
    // The many short pieces of an item of many small files go out together.
    Bytes pending;
    const auto writePending = [&] {
        file.write(pending);
        pending.clear();
    };
    itemFile.write([&](ByteView piece) {
        if (pending.size() + piece.size() >= shortWriteBytes) {
            writePending();
        }
        piece.size() < shortWriteBytes ? append(pending, piece) : file.write(piece);
        byteCount += std::ssize(piece);
        // The disk takes the text of a large item while the rest of it is encoded.
        if (byteCount - sentToTheDisk >= writebackBytes) {
            file.startWriteback();
            sentToTheDisk = byteCount;
        }
    });
    writePending();
}

void VaultFolder::checkItemFileFits(const SecurePocketEncryptedItem& item, const ItemFileWriter& itemFile) const {
    // Its package, which is a little longer, must be readable too.
    const std::int64_t overhead = SecurePocketPackageCodec::packageOverhead(item);
    if (itemFile.sizeBound() + overhead <= limits_.maxItemFileBytes) {
        return;
    }
    // Only an item near the limit is encoded an extra time, piece by piece, to count its escapes.
    std::int64_t byteCount = 0;
    itemFile.write([&](ByteView piece) { byteCount += std::ssize(piece); });
    checkReadableSize(itemURL(item.id), byteCount + overhead, limits_.maxItemFileBytes);
}

void VaultFolder::writeIndex(Records records) const {
    const Bytes encoded = json::encode(VaultIndex{std::move(records)}, pocketCoding);
    checkReadableSize(indexURL(), std::ssize(encoded), limits_.maxVaultIndexBytes);
    writeFileSafely(files_, encoded, indexURL());
}

void VaultFolder::removeBlobs(const SecurePocketVaultRecord& record,
                              std::span<const std::string> keptReferences) const {
    const TextViewSet kept(keptReferences.begin(), keptReferences.end());
    for (const std::string& reference : referencesOf(record)) {
        if (const auto blob = blobURL(reference); blob && !kept.contains(reference)) {
            files_.tryRemove(*blob);
        }
    }
}

} // namespace parvex::pocket
