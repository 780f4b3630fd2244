#include "ParvexPro/pocket/SecureLinkUpload.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Calendar.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"

namespace parvex::pocket {
namespace {

constexpr int shareLifetimeDays = 7;

/// The receiver gets the whole share as Base64 in one answer.
constexpr std::uint64_t answerByteLimit = TreskSecurePocketClient::defaultMaximumSuccessResponseBodyBytes;
constexpr std::int64_t shareByteLimit = answerByteLimit / 4 * 3;
/// Generous room for the names, the identifier and the digest around each ciphertext, and once more around them all.
constexpr std::uint64_t jsonBytesPerObject = 1024;

void checkFitsInOneAnswer(const std::string& title, std::span<const std::int64_t> byteCounts) {
    std::int64_t total = 0;
    std::uint64_t answerBytes = jsonBytesPerObject;
    for (const std::int64_t byteCount : byteCounts) {
        total += byteCount;
        answerBytes += base64::encodedSize(byteCount) + jsonBytesPerObject;
    }
    if (answerBytes > answerByteLimit) {
        throw SecurePocketCryptoError::payloadTooLarge(title, total, shareByteLimit);
    }
}

std::vector<std::int64_t> plaintextSizes(const SecurePocketItemManifest& manifest, std::int64_t maxPayloadBytes) {
    std::vector<std::int64_t> sizes;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        const std::int64_t byteCount = sizes.emplace_back(entry.byteCount.value_or(0));
        if (byteCount > maxPayloadBytes) {
            throw SecurePocketCryptoError::payloadTooLarge(entry.relativePath, byteCount, maxPayloadBytes);
        }
    }
    return sizes;
}

std::vector<std::int64_t> ciphertextSizes(const SecurePocketEncryptedItem& item) {
    std::vector<std::int64_t> sizes{std::ssize(item.encryptedManifest)};
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        sizes.push_back(std::ssize(payload.ciphertext));
    }
    return sizes;
}

SecurePocketEncryptedItem sealReceivableItem(const SecurePocketVaultStore& vaultStore, std::span<const Path> fileURLs,
                                             const crypto::SecretBytes& itemKey) {
    if (fileURLs.size() > maximumListCount) {
        throw SecurePocketCryptoError::tooManyPayloads(std::ssize(fileURLs), maximumListCount);
    }
    // Sealing happens in memory, so gigabytes are turned down unread. Only the sealed item has the exact size.
    const SecurePocketItemManifest manifest = vaultStore.describeFiles(fileURLs);
    checkFitsInOneAnswer(manifest.title, plaintextSizes(manifest, vaultStore.cryptoBox().maxPayloadBytes()));
    SecurePocketEncryptedItem item = vaultStore.sealFilesForShare(fileURLs, std::nullopt, itemKey);
    checkFitsInOneAnswer(manifest.title, ciphertextSizes(item));
    return item;
}

} // namespace

SecurePocketShareLink uploadSecureLink(const SecurePocketVaultStore& vaultStore, std::span<const Path> fileURLs,
                                       const TreskSecurePocketClient& client, const platform::Clock& clock) {
    vaultStore.ensureVaultLayout();
    const crypto::SecretBytes itemKey = SecurePocketCryptoBox::generateItemKey();
    const SecurePocketEncryptedItem item = sealReceivableItem(vaultStore, fileURLs, itemKey);

    const std::optional<Date> expiry = addingCalendarDays(clock.now(), shareLifetimeDays);
    CreatePocketShareRequest request{
        .sourceItemId = item.id.text(),
        .shareMode = "SealedCopy",
        .cipherSuite = std::string(wireCipherSuite),
        .formatVersion = wireFormatVersion,
        .expiresAt = expiry,
        .downloadLimit = 1,
        .requireSecureReceive = true,
        .allowEncryptedPackageDownload = true,
        .allowPlainDownload = false,
        .deleteAfterFirstDownload = true,
    };
    const auto upload = [&](const std::string& purpose, ByteView ciphertext) {
        const PocketBlobResponse blob = client.uploadCiphertext(purpose, ciphertext, expiry);
        request.totalCiphertextBytes += blob.ciphertextBytes;
        return blob.blobId;
    };
    request.encryptedManifestBlobId = upload("ShareManifest", item.encryptedManifest);
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        request.encryptedPayloadBlobIds.push_back(upload("SharePayload", payload.ciphertext));
    }

    const CreatePocketShareResponse share = client.createShare(request);
    return SecurePocketShareLinkBuilder::makeShareLink(share.publicUrlBase, share.shareId, share.serverAccessToken,
                                                       itemKey, item.id);
}

} // namespace parvex::pocket
