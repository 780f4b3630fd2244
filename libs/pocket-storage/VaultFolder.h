#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/pocket-core/SecurePocketModel.h"

#include <memory>
#include <mutex>

namespace parvex::pocket {

class ItemFileWriter;

/// The index entry of one stored item.
using SecurePocketVaultRecord = SecurePocketItem;

/// The records of an index's text, one for each id, in the order stored.
[[nodiscard]] std::vector<SecurePocketVaultRecord> decodeVaultIndex(ByteView text);

/// Each default is also the cap, and stands in for a value that is not positive or lies above it.
struct VaultLimits {
    static constexpr std::int64_t defaultMaxImportedPackageBytes = 536'870'912;
    static constexpr std::int64_t defaultMaxVaultIndexBytes = 16'777'216;
    static constexpr std::int64_t defaultMaxRollbackBackupBytes = 537'919'488;
    static constexpr std::int64_t defaultMaxItemFileBytes = 536'870'912;

    std::int64_t maxImportedPackageBytes = defaultMaxImportedPackageBytes;
    std::int64_t maxVaultIndexBytes = defaultMaxVaultIndexBytes;
    std::int64_t maxRollbackBackupBytes = defaultMaxRollbackBackupBytes;
    std::int64_t maxItemFileBytes = defaultMaxItemFileBytes;

    [[nodiscard]] VaultLimits clamped() const;

    bool operator==(const VaultLimits&) const = default;
};

/// The vault on disk: an index, one file for each sealed item, and its raw blobs. It knows no key.
///
/// An item exists once the index names it. Whatever changes the index holds the lock of the folder, which all threads
/// and processes share; readers need none, since every file is replaced whole. Nothing is written that could not be
/// read back.
class VaultFolder {
public:
    VaultFolder(const FileSystem& files, Path rootURL, const VaultLimits& limits);

    [[nodiscard]] const Path& rootURL() const { return rootURL_; }
    [[nodiscard]] const VaultLimits& limits() const { return limits_; }
    /// Nothing for a reference that could name anything but a file in "Blobs".
    [[nodiscard]] std::optional<Path> blobURL(std::string_view reference) const;

    /// The temporaries of writes that a crash cut short. Returns what it removed.
    static std::vector<Path> removeLeftovers(const FileSystem& files, const Path& rootURL) noexcept;

    /// An existing index is left alone, valid or not. The first call of each object also removes the temporaries of
    /// writes that a crash cut short.
    void ensureLayout() const;
    /// One record for each id, in the order stored.
    [[nodiscard]] std::vector<SecurePocketVaultRecord> readIndex() const;

    [[nodiscard]] SecurePocketEncryptedItem readItem(const Uuid& id) const;
    /// Replaces an item of the same id. A failure is rolled back.
    SecurePocketVaultRecord writeItem(SecurePocketEncryptedItem item, SecurePocketItemKind kind, Date now) const;
    void deleteItem(const Uuid& id) const;

private:
    [[nodiscard]] Path indexURL() const { return rootURL_ / "VaultIndex.json"; }
    [[nodiscard]] Path itemURL(const Uuid& id) const { return rootURL_ / "Items" / (id.text() + ".json"); }
    [[nodiscard]] std::vector<Path> requiredBlobURLs(const SecurePocketVaultRecord& record) const;

    [[nodiscard]] Bytes readVaultFile(const Path& file, std::int64_t limit) const;
    void writeItemFile(const ItemFileWriter& itemFile, File& file) const;
    /// Throws, before anything is written, when the item's file would be too large to read back.
    void checkItemFileFits(const SecurePocketEncryptedItem& item, const ItemFileWriter& itemFile) const;
    void writeIndex(std::vector<SecurePocketVaultRecord> records) const;
    void removeBlobs(const SecurePocketVaultRecord& record, std::span<const std::string> keptReferences) const;

    const FileSystem& files_;
    Path rootURL_;
    Path blobsURL_;
    VaultLimits limits_;
    std::shared_ptr<std::once_flag> sweep_ = std::make_shared<std::once_flag>();
};

} // namespace parvex::pocket
