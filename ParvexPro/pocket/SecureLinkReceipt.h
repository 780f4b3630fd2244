#pragma once

#include "libs/pocket-core/SecurePocketShareLink.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"

namespace parvex::pocket {

struct PocketCiphertextBlobContent;
struct PublicPocketShareContentResponse;
class TreskSecurePocketClient;

/// It has no words of its own.
class SecurePocketTransferError : public Error {
public:
    enum class Case { invalidCiphertext };

    SecurePocketTransferError() : Error(genericErrorDescription("SecurePocketTransferError", "invalidCiphertext")) {}

    Case kind = Case::invalidCiphertext;
};

/// The server that a web link names: all that comes before its public path.
[[nodiscard]] std::optional<Url> shareServerBaseURL(const Url& url);

/// These two throw `SecurePocketTransferError`.
[[nodiscard]] Bytes decodeBase64Ciphertext(const PocketCiphertextBlobContent& blob);
[[nodiscard]] SecurePocketEncryptedItem encryptedItemFromShareContent(const PublicPocketShareContentResponse& content,
                                                                      const Uuid& itemID, Date now);

/// Downloads the link's item, opens it in memory and stores it anew under the vault key. Blocks; throws the errors of
/// the store and the client too.
SecurePocketVaultRecord receiveSharedItem(const SecurePocketVaultStore& vaultStore, const SecurePocketShareLink& link,
                                          const Uuid& itemID, const TreskSecurePocketClient& client,
                                          const platform::Clock& clock);

} // namespace parvex::pocket
