#include "ParvexPro/pocket/SecurePocketTreskTokenStore.h"

#include "libs/foundation/Text.h"
#include "libs/pocket-networking/WireChecks.h"
#include "libs/pocket-storage/ApplicationVault.h"

namespace parvex::pocket {
namespace {

using platform::KeychainStatus;
using StoreError = SecurePocketTreskTokenStoreError;

constexpr std::size_t maxBearerTokenBytes = pocketTextByteLimit - bearerPrefix.size();

} // namespace

StoreError::SecurePocketTreskTokenStoreError(std::string_view name, Case kind, KeychainStatus status)
    : Error(genericErrorDescription("SecurePocketTreskTokenStoreError", name)), kind(kind), status(status) {}

StoreError StoreError::keychainStatus(KeychainStatus status) {
    return {"keychainStatus", Case::keychainStatus, status};
}

StoreError StoreError::invalidToken() {
    return {"invalidToken", Case::invalidToken, KeychainStatus::success};
}

platform::KeychainItem treskTokenKeychainItem(const platform::Bundle& bundle) {
    return {.service = vaultKeychainItem(bundle).service + ".tresk", .account = "tresk-auth-token"};
}

std::optional<std::string> normalizeBearerToken(std::string_view text) {
    std::string_view token = text::trimmed(text);
    if (hasBearerPrefix(token)) {
        token = text::trimmed(token.substr(bearerPrefix.size()));
    }
    if (!isValidPocketText(token, maxBearerTokenBytes) || text::containsAny(token, text::isWhiteSpaceOrNewline)) {
        return std::nullopt;
    }
    return std::string(token);
}

SecurePocketTreskTokenStore::SecurePocketTreskTokenStore(platform::Keychain& keychain, platform::KeychainItem item)
    : keychain_(keychain), item_(std::move(item)) {}

std::optional<std::string> SecurePocketTreskTokenStore::readToken() const {
    const auto [status, secret] = keychain_.read(item_);
    if (status == KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    if (status != KeychainStatus::success) {
        throw StoreError::keychainStatus(status);
    }
    return normalizeBearerToken(asText(secret.view()));
}

void SecurePocketTreskTokenStore::saveToken(std::string_view text) const {
    const auto token = normalizeBearerToken(text);
    if (!token) {
        throw StoreError::invalidToken();
    }
    KeychainStatus status = keychain_.add(item_, asBytes(*token));
    if (status == KeychainStatus::duplicateItem) {
        status = keychain_.update(item_, asBytes(*token));
    }
    if (status != KeychainStatus::success) {
        throw StoreError::keychainStatus(status);
    }
}

} // namespace parvex::pocket
