#include "ParvexPro/pocket/SecureLinkReceipt.h"

#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"

namespace parvex::pocket {
namespace {

constexpr std::array publicPathMarkers{"/pocket/public/v1/shares/", "/pocket/public/v1/drops/"};

SecurePocketVaultRecord importReceivedShare(PublicPocketShareContentResponse content,
                                            const SecurePocketVaultStore& vaultStore, const SecurePocketShareLink& link,
                                            const Uuid& itemID, Date now) {
    // Each form of the item is let go as soon as the next exists.
    SecurePocketEncryptedItem item = encryptedItemFromShareContent(std::exchange(content, {}), itemID, now);
    const SecurePocketDecryptedItem decrypted =
        vaultStore.cryptoBox().openItem(std::exchange(item, {}), link.decryptionKey);
    return vaultStore.storeReceivedItem(decrypted, SecurePocketItemKind::sealedShareCopy);
}

} // namespace

std::optional<Url> shareServerBaseURL(const Url& url) {
    std::optional<std::size_t> prefixLength;
    for (const char* marker : publicPathMarkers) {
        if (const std::size_t start = url.path.rfind(marker); start != std::string::npos) {
            prefixLength = std::max(start, prefixLength.value_or(0));
        }
    }
    if (!prefixLength || !isWebLinkURL(url)) {
        return std::nullopt;
    }
    return Url{.scheme = url.scheme, .host = url.host, .port = url.port, .path = url.path.substr(0, *prefixLength)};
}

Bytes decodeBase64Ciphertext(const PocketCiphertextBlobContent& blob) {
    auto bytes = decodeCiphertext(blob.ciphertextBase64, blob.ciphertextBytes);
    if (!bytes) {
        throw SecurePocketTransferError();
    }
    return std::move(*bytes);
}

SecurePocketEncryptedItem encryptedItemFromShareContent(const PublicPocketShareContentResponse& content,
                                                        const Uuid& itemID, Date now) {
    SecurePocketEncryptedItem item{
        .id = itemID, .encryptedManifest = decodeBase64Ciphertext(content.encryptedManifest), .createdAt = now};
    for (const PocketCiphertextBlobContent& blob : content.encryptedPayloads) {
        item.encryptedPayloads.push_back({
            .id = blob.blobId.empty() ? payloadID(item.encryptedPayloads.size()) : blob.blobId,
            .ciphertext = decodeBase64Ciphertext(blob),
            .plaintextByteCount = SecurePocketEncryptedBlob::unrecordedByteCount,
            .ciphertextByteCount = blob.ciphertextBytes,
        });
    }
    return item;
}

SecurePocketVaultRecord receiveSharedItem(const SecurePocketVaultStore& vaultStore, const SecurePocketShareLink& link,
                                          const Uuid& itemID, const TreskSecurePocketClient& client,
                                          const platform::Clock& clock) {
    // First, so that a vault that cannot take the item does not spend its one download.
    vaultStore.ensureVaultLayout();
    auto content = client.publicShareContent(link.shareID, link.serverAccessToken);
    return importReceivedShare(std::move(content), vaultStore, link, itemID, clock.now());
}

} // namespace parvex::pocket
