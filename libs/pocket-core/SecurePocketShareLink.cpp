#include "libs/pocket-core/SecurePocketShareLink.h"

#include "libs/pocket-core/LinkRules.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketShareLinkError::Case;

constexpr std::string_view sharesMarker = "shares";

void require(bool condition, SecurePocketShareLinkError::Case failure) {
    if (!condition) {
        throw SecurePocketShareLinkError(failure);
    }
}

crypto::SecretBytes readKey(const QueryItems& fragment) {
    const QueryItems keys = itemsNamed({keyItemName}, fragment);
    require(keys.size() <= 1, invalidLink);
    require(!keys.empty() && keys[0].value, missingDecryptionKeyFragment);
    require(hasOnlyItemsNamed({keyItemName, itemIDItemName}, fragment), invalidLink);
    const auto key = base64URLDecode(*keys[0].value);
    require(key.has_value(), missingDecryptionKeyFragment);
    require(key->size() == decryptionKeyByteCount, invalidDecryptionKey);
    return crypto::SecretBytes(*key);
}

std::optional<Uuid> readItemID(const QueryItems& fragment) {
    const QueryItems identifiers = itemsNamed({itemIDItemName}, fragment);
    require(identifiers.size() <= 1, invalidLink);
    if (identifiers.empty() || !identifiers[0].value) {
        return std::nullopt;
    }
    const auto itemID = Uuid::parse(*identifiers[0].value);
    require(itemID.has_value(), invalidLink);
    return itemID;
}

} // namespace

SecurePocketShareLinkError::SecurePocketShareLinkError(Case kind)
    : Error(genericErrorDescription("SecurePocketShareLinkError", rawValue(kind))), kind(kind) {}

SecurePocketShareLink SecurePocketShareLinkBuilder::makeShareLink(const Url& publicURLBase, const std::string& shareID,
                                                                  const std::string& serverAccessToken,
                                                                  const crypto::SecretBytes& decryptionKey,
                                                                  const std::optional<Uuid>& encryptedItemID) {
    require(isValidLinkComponent(shareID, linkIdentifierByteLimit), invalidLink);
    require(isValidLinkComponent(serverAccessToken, linkTokenByteLimit), invalidLink);
    require(isWebLinkURL(publicURLBase) && !publicURLBase.query && !publicURLBase.fragment, invalidBaseURL);
    require(publicPathID(sharesMarker, publicURLBase) == shareID, invalidLink);
    require(decryptionKey.size() == decryptionKeyByteCount, invalidDecryptionKey);

    QueryItems fragment{{std::string(keyItemName), base64URLEncode(decryptionKey.view())}};
    if (encryptedItemID) {
        fragment.push_back({std::string(itemIDItemName), encryptedItemID->text()});
    }
    Url url = publicURLBase;
    url.query = makeQuery(QueryItems{{std::string(tokenItemName), serverAccessToken}});
    url.fragment = makeQuery(fragment);
    require(isValidLinkText(url.text()), invalidLink);
    return {std::move(url), shareID, serverAccessToken, decryptionKey, encryptedItemID};
}

SecurePocketShareLink SecurePocketShareLinkBuilder::parseShareLink(const Url& url) {
    require(isWebLinkURL(url), invalidLink);
    const QueryItems query = linkQueryItems(url);
    const auto token = singleQueryValue(tokenItemName, query);
    require(token && hasOnlyItemsNamed({tokenItemName}, query), invalidLink);
    const auto shareID = publicPathID(sharesMarker, url);
    require(shareID && isValidLinkComponent(*shareID, linkIdentifierByteLimit), invalidLink);

    const auto fragment = fragmentItems(url.fragment.value_or(""));
    require(fragment.has_value(), missingDecryptionKeyFragment);
    return {url, *shareID, *token, readKey(*fragment), readItemID(*fragment)};
}

} // namespace parvex::pocket
