#include "libs/pocket-core/SecurePocketCryptoBox.h"

#include "libs/foundation/Json.h"
#include "libs/pocket-core/DirectoryWriter.h"
#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/ItemCipher.h"
#include "libs/pocket-core/ManifestRules.h"

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using enum SecurePocketCryptoError::Case;

// Stored items depend on these two.
constexpr std::string_view manifestLabel = "ParvexPro.SecurePocket.ItemManifest.v1";
constexpr std::string_view payloadLabel = "ParvexPro.SecurePocket.ItemPayload.v1.";

/// How much longer than the plaintext limit a stored ciphertext may be.
constexpr std::int64_t ciphertextAllowance = 1'048'576;

/// What a seal is bound to. Older items were not bound to their id; they still open, but none is made any more.
enum class AADProfile { itemBound, legacy };

std::string manifestAAD(AADProfile profile, const Uuid& itemID) {
    return profile == AADProfile::legacy ? std::string(manifestLabel)
                                         : fmt::format("{}.{}", manifestLabel, itemID.text());
}

std::string payloadAAD(AADProfile profile, const Uuid& itemID, std::int64_t position) {
    return profile == AADProfile::legacy ? fmt::format("{}{}", payloadLabel, position)
                                         : fmt::format("{}{}.{}", payloadLabel, itemID.text(), position);
}

void checkSize(std::string_view name, std::int64_t byteCount, std::int64_t limit) {
    if (byteCount > limit) {
        throw SecurePocketCryptoError::payloadTooLarge(std::string(name), byteCount, limit);
    }
}

void report(const SecurePocketCryptoBox::Progress& progress, std::size_t done, std::size_t total) {
    if (progress) {
        progress(total == 0 ? 1 : static_cast<double>(done) / static_cast<double>(total));
    }
}

/// A new item: its manifest is sealed first, then one payload after another.
class ItemSealer {
public:
    ItemSealer(const SecurePocketItemManifest& manifest, const crypto::SecretBytes& key, std::int64_t limit)
        : manifest_(manifest), declaredPayloadSizes_(manifest), cipher_(key) {
        sealManifest(limit);
    }

    void addPayload(ByteView plaintext) {
        const std::int64_t position = std::ssize(sizes_);
        declaredPayloadSizes_.checkDeclaredPayloadSize(position, std::ssize(plaintext));
        add(std::ssize(plaintext), cipher_.sealBytes(plaintext, payloadAAD(AADProfile::itemBound, item_.id, position)));
    }

    /// Seals the payload where it lies, so that a large one is not held twice.
    void addPayload(Bytes&& plaintext) {
        const std::int64_t position = std::ssize(sizes_);
        const std::int64_t byteCount = std::ssize(plaintext);
        declaredPayloadSizes_.checkDeclaredPayloadSize(position, byteCount);
        cipher_.sealInPlace(plaintext, payloadAAD(AADProfile::itemBound, item_.id, position));
        add(byteCount, std::move(plaintext));
    }

    [[nodiscard]] SecurePocketEncryptedItem finish(Date now) {
        checkPayloadCoverage(manifest_, sizes_);
        item_.createdAt = now;
        return std::move(item_);
    }

private:
    void add(std::int64_t plaintextByteCount, Bytes ciphertext) {
        const std::int64_t ciphertextByteCount = std::ssize(ciphertext);
        item_.encryptedPayloads.push_back(
            {payloadID(sizes_.size()), std::move(ciphertext), plaintextByteCount, ciphertextByteCount});
        sizes_.push_back(plaintextByteCount);
    }

    void sealManifest(std::int64_t limit) {
        validateManifest(manifest_);
        const Bytes encoded = json::encode(manifest_, pocketCoding);
        checkSize("manifest", std::ssize(encoded), limit);
        item_.encryptedManifest = cipher_.sealBytes(encoded, manifestAAD(AADProfile::itemBound, item_.id));
    }

    const SecurePocketItemManifest& manifest_;
    DeclaredPayloadSizes declaredPayloadSizes_;
    ItemCipher cipher_;
    SecurePocketEncryptedItem item_{.id = Uuid::random()};
    std::vector<std::int64_t> sizes_;
};

struct OpenedManifest {
    SecurePocketItemManifest manifest;
    AADProfile profile;
};

OpenedManifest openManifestAs(AADProfile profile, const SecurePocketEncryptedItem& item, ItemCipher& cipher) {
    const Bytes encoded = cipher.openBytes(item.encryptedManifest, manifestAAD(profile, item.id));
    auto manifest = json::tryDecode<SecurePocketItemManifest>(encoded, pocketCoding);
    if (!manifest) {
        throw SecurePocketCryptoError(malformedManifest);
    }
    validateManifest(*manifest);
    return {std::move(*manifest), profile};
}

OpenedManifest openManifestInEitherProfile(const SecurePocketEncryptedItem& item, const crypto::SecretBytes& key,
                                           std::int64_t limit) {
    checkSize("manifest", std::ssize(item.encryptedManifest), limit + ciphertextAllowance);
    ItemCipher cipher(key);
    try {
        return openManifestAs(AADProfile::itemBound, item, cipher);
    } catch (const CipherError&) {
        return openManifestAs(AADProfile::legacy, item, cipher);
    }
}

void checkBlobCounts(const SecurePocketEncryptedBlob& blob, std::int64_t limit) {
    if (blob.plaintextByteCount < SecurePocketEncryptedBlob::unrecordedByteCount ||
        blob.ciphertextByteCount != std::ssize(blob.ciphertext)) {
        throw SecurePocketCryptoError(malformedCiphertext);
    }
    checkSize(blob.id, blob.plaintextByteCount, limit);
    checkSize(blob.id, blob.ciphertextByteCount, limit + ciphertextAllowance);
}

} // namespace

SecurePocketCryptoBox::SecurePocketCryptoBox(const FileSystem& files, const platform::Clock& clock,
                                             std::int64_t maxPayloadBytes)
    : files_(files), clock_(clock) {
    setMaxPayloadBytes(maxPayloadBytes);
}

void SecurePocketCryptoBox::setMaxPayloadBytes(std::int64_t limit) {
    maxPayloadBytes_ = limit <= 0 ? defaultMaxPayloadBytes : std::min(limit, maximumPayloadBytes);
}

crypto::SecretBytes SecurePocketCryptoBox::generateItemKey() {
    return crypto::SecretBytes::random(crypto::AesGcm::keySize);
}

SecurePocketEncryptedItem SecurePocketCryptoBox::sealItem(const SecurePocketItemManifest& manifest,
                                                          std::span<const Path> fileURLs,
                                                          const crypto::SecretBytes& key,
                                                          const Progress& progress) const {
    RegularFileChecker checker(files_);
    return sealItem(manifest, fileURLs, key, checker, progress);
}

SecurePocketEncryptedItem SecurePocketCryptoBox::sealItem(const SecurePocketItemManifest& manifest,
                                                          std::span<const Path> fileURLs,
                                                          const crypto::SecretBytes& key, RegularFileChecker& checker,
                                                          const Progress& progress) const {
    checkPayloadCount(fileURLs.size());
    ItemSealer sealer(manifest, key, maxPayloadBytes_);
    if (fileURLs.empty()) {
        report(progress, 0, 0);
    }
    for (std::size_t position = 0; position < fileURLs.size(); ++position) {
        sealer.addPayload(readPayloadFile(fileURLs[position], checker));
        report(progress, position + 1, fileURLs.size());
    }
    return sealer.finish(clock_.now());
}

SecurePocketEncryptedItem SecurePocketCryptoBox::sealNote(std::string title, std::string noteText,
                                                          const crypto::SecretBytes& key) const {
    return sealItem({.title = std::move(title), .noteText = std::move(noteText)}, {}, key);
}

SecurePocketEncryptedItem SecurePocketCryptoBox::sealReceivedPlaintext(const SecurePocketItemManifest& manifest,
                                                                       std::span<const Bytes> payloads,
                                                                       const crypto::SecretBytes& key,
                                                                       const Progress& progress) const {
    checkPayloadCount(payloads.size());
    ItemSealer sealer(manifest, key, maxPayloadBytes_);
    for (std::size_t position = 0; position < payloads.size(); ++position) {
        checkSize(fmt::format("payload-{}", position), std::ssize(payloads[position]), maxPayloadBytes_);
        sealer.addPayload(payloads[position]);
        report(progress, position + 1, payloads.size());
    }
    SecurePocketEncryptedItem item = sealer.finish(clock_.now());
    if (payloads.empty()) {
        report(progress, 0, 0);
    }
    return item;
}

SecurePocketCryptoBox::ShareWithKey SecurePocketCryptoBox::sealShare(const SecurePocketItemManifest& manifest,
                                                                     std::span<const Path> fileURLs,
                                                                     const SecurePocketShareOptions& options,
                                                                     std::optional<crypto::SecretBytes> itemKey) const {
    if (options.downloadLimit < 0) {
        throw SecurePocketCryptoError(invalidShareOptions);
    }
    crypto::SecretBytes key = itemKey ? std::move(*itemKey) : generateItemKey();
    SecurePocketSealedShare share{Uuid::random(), sealItem(manifest, fileURLs, key), options, clock_.now()};
    return {std::move(share), std::move(key)};
}

SecurePocketDecryptedItem SecurePocketCryptoBox::openItem(const SecurePocketEncryptedItem& item,
                                                          const crypto::SecretBytes& key) const {
    return openItem(SecurePocketEncryptedItem(item), key);
}

SecurePocketDecryptedItem SecurePocketCryptoBox::openItem(SecurePocketEncryptedItem&& item,
                                                          const crypto::SecretBytes& key) const {
    auto [manifest, profile] = openManifestInEitherProfile(item, key, maxPayloadBytes_);
    checkPayloadCount(item.encryptedPayloads.size());
    const DeclaredPayloadSizes declaredPayloadSizes(manifest);
    declaredPayloadSizes.checkAgreement();

    ItemCipher cipher(key);
    std::vector<Bytes> payloads;
    std::vector<std::int64_t> sizes;
    for (SecurePocketEncryptedBlob& blob : item.encryptedPayloads) {
        checkBlobCounts(blob, maxPayloadBytes_);
        const std::int64_t position = std::ssize(payloads);
        // Each payload becomes plaintext where it lies, so that an item of 50 MiB is not held twice.
        cipher.openInPlace(blob.ciphertext, payloadAAD(profile, item.id, position));
        payloads.push_back(std::move(blob.ciphertext));
        sizes.push_back(std::ssize(payloads.back()));
        const bool hasExpectedSize = blob.plaintextByteCount == SecurePocketEncryptedBlob::unrecordedByteCount
                                         ? declaredPayloadSizes.declares(position, sizes.back())
                                         : blob.plaintextByteCount == sizes.back();
        if (!hasExpectedSize) {
            throw SecurePocketCryptoError(malformedCiphertext);
        }
    }
    checkPayloadCoverage(manifest, sizes);
    return {std::move(manifest), std::move(payloads)};
}

SecurePocketItemManifest SecurePocketCryptoBox::openManifest(const SecurePocketEncryptedItem& item,
                                                             const crypto::SecretBytes& key) const {
    return openManifestInEitherProfile(item, key, maxPayloadBytes_).manifest;
}

std::optional<SecurePocketDecryptedItem>
SecurePocketCryptoBox::decryptToDestination(const SecurePocketEncryptedItem& item, const crypto::SecretBytes& key,
                                            const SecurePocketDecryptionDestination& destination) const {
    SecurePocketDecryptedItem opened = openItem(item, key);
    if (!destination.folder) {
        return opened;
    }
    writeDecryptedItem(files_, opened, *destination.folder);
    return std::nullopt;
}

Bytes SecurePocketCryptoBox::readPayloadFile(const Path& file, RegularFileChecker& checker) const {
    return boundedRead(checker, file, maxPayloadBytes_, [&](std::int64_t byteCount) {
        return SecurePocketCryptoError::payloadTooLarge(file, byteCount, maxPayloadBytes_);
    });
}

} // namespace parvex::pocket
