#include "libs/pocket-storage/SecurePocketVaultStore.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/TextHash.h"
#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/ManifestRules.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-storage/VaultWriting.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using enum SecurePocketVaultStoreError::Case;
using Codec = SecurePocketPackageCodec;

struct FileSelection {
    std::vector<Path> fileURLs;
    SecurePocketItemManifest manifest;
};

/// Looks at every file before any is read.
FileSelection checkSelection(RegularFileChecker& checker, std::span<const Path> chosen,
                             const std::optional<std::string>& title) {
    if (chosen.empty()) {
        throw SecurePocketVaultStoreError(emptySelection);
    }
    checkPayloadCount(chosen.size());

    FileSelection selection;
    SecurePocketItemManifest& manifest = selection.manifest;
    TextSet foldedNames;
    for (const Path& path : chosen) {
        const Path& file = selection.fileURLs.emplace_back(standardized(path));
        const std::int64_t byteCount = checker.check(file);
        const std::string name = lastComponent(file);
        if (!foldedNames.insert(text::foldedKey(name)).second) {
            throw SecurePocketCryptoError(SecurePocketCryptoError::Case::duplicateOutputPath, name);
        }
        manifest.folderEntries.push_back(
            {.relativePath = name, .byteCount = byteCount, .payloadIndex = manifest.fileCount++});
    }
    if (chosen.size() == 1) {
        manifest.originalFilename = manifest.folderEntries.front().relativePath;
    }
    manifest.title = title.value_or(manifest.originalFilename.value_or(fmt::format("{} Files", chosen.size())));
    return selection;
}

} // namespace

SecurePocketVaultStore::SecurePocketVaultStore(Path rootURL, std::shared_ptr<SecurePocketVaultKeyProvider> keyProvider,
                                               const SecurePocketCryptoBox& cryptoBox, const FileSystem& files,
                                               const platform::Clock& clock, const VaultLimits& limits)
    : folder_(files, std::move(rootURL), limits),
      keyProvider_(std::move(keyProvider)),
      cryptoBox_(cryptoBox),
      files_(files),
      clock_(clock) {}

void SecurePocketVaultStore::ensureVaultLayout() const {
    folder_.ensureLayout();
    std::ignore = keyProvider_->vaultKey();
}

std::vector<SecurePocketVaultRecord> SecurePocketVaultStore::loadRecords() const {
    ensureVaultLayout();
    auto records = folder_.readIndex();
    std::ranges::stable_sort(records, std::greater(), &SecurePocketVaultRecord::updatedAt);
    return records;
}

SecurePocketVaultRecord SecurePocketVaultStore::addNote(std::string title, std::string text,
                                                        SecurePocketItemKind kind) const {
    ensureVaultLayout();
    return writeItem(cryptoBox_.sealNote(std::move(title), std::move(text), keyProvider_->vaultKey()), kind);
}

SecurePocketVaultRecord SecurePocketVaultStore::addFileItem(std::span<const Path> fileURLs,
                                                            const std::optional<std::string>& title,
                                                            std::optional<SecurePocketItemKind> kind) const {
    ensureVaultLayout();
    RegularFileChecker checker(files_);
    const FileSelection selection = checkSelection(checker, fileURLs, title);
    checkSelectionFitsAnItemFile(selection.manifest);
    const auto usualKind = fileURLs.size() == 1 ? SecurePocketItemKind::file : SecurePocketItemKind::folderBundle;
    return writeItem(cryptoBox_.sealItem(selection.manifest, selection.fileURLs, keyProvider_->vaultKey(), checker),
                     kind.value_or(usualKind));
}

SecurePocketVaultRecord SecurePocketVaultStore::storeReceivedItem(const SecurePocketDecryptedItem& item,
                                                                  SecurePocketItemKind kind) const {
    ensureVaultLayout();
    return writeItem(cryptoBox_.sealReceivedPlaintext(item.manifest, item.payloads, keyProvider_->vaultKey()), kind);
}

SecurePocketVaultRecord SecurePocketVaultStore::writeItem(SecurePocketEncryptedItem item,
                                                          SecurePocketItemKind kind) const {
    return folder_.writeItem(std::move(item), kind, clock_.now());
}

SecurePocketItemManifest SecurePocketVaultStore::describeFiles(std::span<const Path> fileURLs) const {
    RegularFileChecker checker(files_);
    return checkSelection(checker, fileURLs, std::nullopt).manifest;
}

SecurePocketEncryptedItem
SecurePocketVaultStore::sealFilesForShare(std::span<const Path> fileURLs, const std::optional<std::string>& title,
                                          const crypto::SecretBytes& itemKey,
                                          const SecurePocketCryptoBox::Progress& progress) const {
    RegularFileChecker checker(files_);
    const FileSelection selection = checkSelection(checker, fileURLs, title);
    return cryptoBox_.sealItem(selection.manifest, selection.fileURLs, itemKey, checker, progress);
}

SecurePocketEncryptedItem SecurePocketVaultStore::loadEncryptedItem(const Uuid& id) const {
    ensureVaultLayout();
    return folder_.readItem(id);
}

SecurePocketDecryptedItem SecurePocketVaultStore::decryptItem(const Uuid& id) const {
    return cryptoBox_.openItem(loadEncryptedItem(id), keyProvider_->vaultKey());
}

SecurePocketItemManifest SecurePocketVaultStore::decryptItemManifest(const Uuid& id) const {
    const SecurePocketEncryptedItem item = loadEncryptedItem(id);
    return cryptoBox_.openManifest(item, keyProvider_->vaultKey());
}

void SecurePocketVaultStore::exportPackage(const Uuid& id, const Path& destination) const {
    const Bytes encoded = Codec::encodePackage(Codec::makePackage(loadEncryptedItem(id), clock_.now()));
    const Path target = standardized(destination);
    if (!files_.firstSymbolicLinkInPath(parentFolder(target))) {
        // An export that a crash cut short left its temporary here.
        static_cast<void>(StagingFolder::sweep(files_, parentFolder(target), vaultTemporaryPrefix));
    }
    writeFileSafely(files_, encoded, target);
}

SecurePocketVaultRecord SecurePocketVaultStore::importPackageFile(const Path& packageURL,
                                                                  SecurePocketItemKind kind) const {
    ensureVaultLayout();
    SecurePocketEncryptedItem item = readPackageItem(packageURL);
    try {
        std::ignore = cryptoBox_.openItem(item, keyProvider_->vaultKey());
    } catch (const Error&) {
        throw SecurePocketVaultStoreError(packageCannotBeOpened);
    }
    return writeItem(std::move(item), kind);
}

void SecurePocketVaultStore::deleteItem(const Uuid& id) const {
    ensureVaultLayout();
    folder_.deleteItem(id);
}

SecurePocketEncryptedItem SecurePocketVaultStore::readPackageItem(const Path& packageURL) const {
    const std::int64_t limit = folder_.limits().maxImportedPackageBytes;
    const Bytes encoded = boundedRead(files_, packageURL, limit, [limit](std::int64_t byteCount) {
        return SecurePocketVaultStoreError(packageTooLarge, byteCount, limit);
    });
    return Codec::encryptedItemFromPackage(Codec::decodePackage(encoded));
}

// Sealing happens in memory, so a selection of many gigabytes must be turned down before it is read.
void SecurePocketVaultStore::checkSelectionFitsAnItemFile(const SecurePocketItemManifest& manifest) const {
    std::int64_t leastSize = 0;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        const std::int64_t byteCount = entry.byteCount.value_or(0);
        if (byteCount > cryptoBox_.maxPayloadBytes()) {
            break; // sealing stops here, with the error that names the file
        }
        leastSize += static_cast<std::int64_t>(base64::encodedSize(byteCount));
    }
    if (const std::int64_t limit = folder_.limits().maxItemFileBytes; leastSize > limit) {
        throw SecurePocketVaultStoreError::vaultMetadataTooLarge(manifest.title, leastSize, limit);
    }
}

} // namespace parvex::pocket
