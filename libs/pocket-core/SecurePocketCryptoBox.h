#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"
#include "libs/pocket-core/SecurePocketModel.h"
#include "platform/api/Scheduler.h"

namespace parvex::pocket {

/// Seals and opens items with AES-256-GCM. Every seal is bound to its role, its item and its position, so that no
/// blob can be moved. Throws `SecurePocketCryptoError`, `CipherError` and `FileError`. Any thread.
class SecurePocketCryptoBox {
public:
    static constexpr std::int64_t defaultMaxPayloadBytes = 52'428'800;
    static constexpr std::int64_t maximumPayloadBytes = 536'870'912;

    /// Told the fraction that is done, from 0 to 1. May be empty.
    using Progress = std::function<void(double fraction)>;

    struct ShareWithKey {
        SecurePocketSealedShare share;
        crypto::SecretBytes itemKey;
    };

    SecurePocketCryptoBox(const FileSystem& files, const platform::Clock& clock,
                          std::int64_t maxPayloadBytes = defaultMaxPayloadBytes);

    /// The largest plaintext payload, and the largest encoded manifest.
    [[nodiscard]] std::int64_t maxPayloadBytes() const { return maxPayloadBytes_; }
    /// 0 or less stands for the default.
    void setMaxPayloadBytes(std::int64_t limit);

    [[nodiscard]] static crypto::SecretBytes generateItemKey();

    /// One payload for each file, in their order.
    [[nodiscard]] SecurePocketEncryptedItem sealItem(const SecurePocketItemManifest& manifest,
                                                     std::span<const Path> fileURLs, const crypto::SecretBytes& key,
                                                     const Progress& progress = {}) const;
    /// The same, for files that passed the checker: they are not asked again before they are read.
    [[nodiscard]] SecurePocketEncryptedItem sealItem(const SecurePocketItemManifest& manifest,
                                                     std::span<const Path> fileURLs, const crypto::SecretBytes& key,
                                                     RegularFileChecker& checker, const Progress& progress = {}) const;
    [[nodiscard]] SecurePocketEncryptedItem sealNote(std::string title, std::string noteText,
                                                     const crypto::SecretBytes& key) const;
    [[nodiscard]] SecurePocketEncryptedItem sealReceivedPlaintext(const SecurePocketItemManifest& manifest,
                                                                  std::span<const Bytes> payloads,
                                                                  const crypto::SecretBytes& key,
                                                                  const Progress& progress = {}) const;
    /// Without a key it makes one.
    [[nodiscard]] ShareWithKey sealShare(const SecurePocketItemManifest& manifest, std::span<const Path> fileURLs,
                                         const SecurePocketShareOptions& options,
                                         std::optional<crypto::SecretBytes> itemKey = {}) const;

    [[nodiscard]] SecurePocketDecryptedItem openItem(const SecurePocketEncryptedItem& item,
                                                     const crypto::SecretBytes& key) const;
    /// The same, opening each payload in the item's own buffer.
    [[nodiscard]] SecurePocketDecryptedItem openItem(SecurePocketEncryptedItem&& item,
                                                     const crypto::SecretBytes& key) const;
    /// Leaves the payloads untouched.
    [[nodiscard]] SecurePocketItemManifest openManifest(const SecurePocketEncryptedItem& item,
                                                        const crypto::SecretBytes& key) const;
    /// The item when it goes to memory; nothing when it has been written into a folder.
    std::optional<SecurePocketDecryptedItem>
    decryptToDestination(const SecurePocketEncryptedItem& item, const crypto::SecretBytes& key,
                         const SecurePocketDecryptionDestination& destination) const;

    /// For the holder of the private half of that X25519 key.
    [[nodiscard]] SecurePocketKeyEnvelope wrapItemKey(const crypto::SecretBytes& itemKey,
                                                      ByteView recipientPublicKey) const;
    [[nodiscard]] static crypto::SecretBytes unwrapItemKey(const SecurePocketKeyEnvelope& envelope,
                                                           const SecurePocketPrivateKeyRef& privateKey);

private:
    [[nodiscard]] Bytes readPayloadFile(const Path& file, RegularFileChecker& checker) const;

    const FileSystem& files_;
    const platform::Clock& clock_;
    std::int64_t maxPayloadBytes_ = defaultMaxPayloadBytes;
};

} // namespace parvex::pocket
