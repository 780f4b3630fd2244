#pragma once

#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/Enum.h"
#include "libs/foundation/Url.h"
#include "libs/foundation/Uuid.h"

namespace parvex::pocket {

/// All that is needed to fetch one shared item and to open it. The key and the item's id travel in the fragment,
/// which is never sent to a server.
struct SecurePocketShareLink {
    Url url;
    std::string shareID;
    std::string serverAccessToken;
    crypto::SecretBytes decryptionKey;
    std::optional<Uuid> encryptedItemID;

    bool operator==(const SecurePocketShareLink&) const = default;
};

class SecurePocketShareLinkError : public Error {
public:
    enum class Case { invalidBaseURL, invalidDecryptionKey, invalidLink, missingDecryptionKeyFragment };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::invalidBaseURL, "invalidBaseURL"},
            {Case::invalidDecryptionKey, "invalidDecryptionKey"},
            {Case::invalidLink, "invalidLink"},
            {Case::missingDecryptionKeyFragment, "missingDecryptionKeyFragment"},
        });
    }

    explicit SecurePocketShareLinkError(Case kind);

    Case kind;
};

/// Web share links: `https://host/pocket/public/v1/shares/ID?t=TOKEN#k=KEY&i=UUID`. Throws
/// `SecurePocketShareLinkError`. Any thread.
struct SecurePocketShareLinkBuilder {
    [[nodiscard]] static SecurePocketShareLink makeShareLink(const Url& publicURLBase, const std::string& shareID,
                                                             const std::string& serverAccessToken,
                                                             const crypto::SecretBytes& decryptionKey,
                                                             const std::optional<Uuid>& encryptedItemID);
    [[nodiscard]] static SecurePocketShareLink parseShareLink(const Url& url);
};

} // namespace parvex::pocket
