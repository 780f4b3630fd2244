#pragma once

#include "libs/pocket-core/SecurePocketCryptoBox.h"
#include "libs/pocket-storage/SecurePocketVaultKeyProvider.h"
#include "libs/pocket-storage/SecurePocketVaultStoreError.h"
#include "libs/pocket-storage/VaultFolder.h"

namespace parvex::pocket {

/// The Secure Pocket vault: it seals what goes in under the vault key, and writes no plaintext.
///
/// A store keeps no state, and making or copying one touches neither the disk nor the keychain. Any number of them
/// may work on one folder from any threads. Besides `SecurePocketVaultStoreError`, the errors of the crypto box, the
/// key provider, the package codec, JSON and the file system pass through.
class SecurePocketVaultStore {
public:
    SecurePocketVaultStore(Path rootURL, std::shared_ptr<SecurePocketVaultKeyProvider> keyProvider,
                           const SecurePocketCryptoBox& cryptoBox, const FileSystem& files,
                           const platform::Clock& clock, const VaultLimits& limits = {});

    [[nodiscard]] const Path& rootURL() const { return folder_.rootURL(); }
    [[nodiscard]] const SecurePocketCryptoBox& cryptoBox() const { return cryptoBox_; }

    /// Creates what is missing of the folders, the index and the vault key. The other operations begin with it.
    void ensureVaultLayout() const;
    /// The most recently changed first.
    [[nodiscard]] std::vector<SecurePocketVaultRecord> loadRecords() const;

    SecurePocketVaultRecord addNote(std::string title, std::string text, SecurePocketItemKind kind) const;
    /// All the files as one item. Without a title or a kind, these follow from the files.
    SecurePocketVaultRecord addFileItem(std::span<const Path> fileURLs, const std::optional<std::string>& title = {},
                                        std::optional<SecurePocketItemKind> kind = {}) const;
    /// Seals it anew, under a new id.
    SecurePocketVaultRecord storeReceivedItem(const SecurePocketDecryptedItem& item, SecurePocketItemKind kind) const;
    /// Replaces an item of the same id. The caller has made sure of the layout.
    SecurePocketVaultRecord writeItem(SecurePocketEncryptedItem item, SecurePocketItemKind kind) const;

    /// The manifest that the files would be sealed with. It checks them, but reads none.
    [[nodiscard]] SecurePocketItemManifest describeFiles(std::span<const Path> fileURLs) const;
    /// Like `addFileItem`, but under the caller's key and without touching the vault.
    [[nodiscard]] SecurePocketEncryptedItem
    sealFilesForShare(std::span<const Path> fileURLs, const std::optional<std::string>& title,
                      const crypto::SecretBytes& itemKey, const SecurePocketCryptoBox::Progress& progress = {}) const;

    [[nodiscard]] SecurePocketEncryptedItem loadEncryptedItem(const Uuid& id) const;
    [[nodiscard]] SecurePocketDecryptedItem decryptItem(const Uuid& id) const;
    [[nodiscard]] SecurePocketItemManifest decryptItemManifest(const Uuid& id) const;

    /// The item stays sealed, so only a vault with the same key can import it.
    void exportPackage(const Uuid& id, const Path& destination) const;
    /// Stores the package's item once it has been seen to open with the vault key.
    SecurePocketVaultRecord importPackageFile(const Path& packageURL, SecurePocketItemKind kind) const;
    void deleteItem(const Uuid& id) const;

private:
    [[nodiscard]] SecurePocketEncryptedItem readPackageItem(const Path& packageURL) const;
    void checkSelectionFitsAnItemFile(const SecurePocketItemManifest& manifest) const;

    VaultFolder folder_;
    std::shared_ptr<SecurePocketVaultKeyProvider> keyProvider_;
    SecurePocketCryptoBox cryptoBox_;
    const FileSystem& files_;
    const platform::Clock& clock_;
};

} // namespace parvex::pocket
