#include "libs/pocket-storage/SecurePocketVaultKeyProvider.h"

#include "libs/crypto/AesGcm.h"
#include "libs/pocket-core/SecurePocketCryptoBox.h"

namespace parvex::pocket {
namespace {

using platform::KeychainStatus;
using ProviderError = KeychainSecurePocketVaultKeyProviderError;

ProviderError statusError(KeychainStatus status) {
    return {ProviderError::Case::keychainStatus, static_cast<std::int64_t>(status)};
}

} // namespace

KeychainSecurePocketVaultKeyProviderError::KeychainSecurePocketVaultKeyProviderError(Case kind, std::int64_t value)
    : Error(genericErrorDescription("KeychainSecurePocketVaultKeyProviderError", rawValue(kind))),
      kind(kind),
      value(value) {}

KeychainSecurePocketVaultKeyProvider::KeychainSecurePocketVaultKeyProvider(platform::Keychain& keychain,
                                                                           std::string service, std::string account)
    : keychain_(keychain), item_{std::move(service), std::move(account)} {}

crypto::SecretBytes KeychainSecurePocketVaultKeyProvider::vaultKey() {
    auto stored = readKey();
    return stored ? std::move(*stored) : addKey(SecurePocketCryptoBox::generateItemKey());
}

std::optional<crypto::SecretBytes> KeychainSecurePocketVaultKeyProvider::readKey() {
    platform::Keychain::Lookup lookup = keychain_.read(item_);
    if (lookup.status == KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    if (lookup.status != KeychainStatus::success) {
        throw statusError(lookup.status);
    }
    if (lookup.secret.size() != crypto::AesGcm::keySize) {
        throw ProviderError(ProviderError::Case::invalidVaultKeyLength, std::ssize(lookup.secret));
    }
    return std::move(lookup.secret);
}

crypto::SecretBytes KeychainSecurePocketVaultKeyProvider::addKey(crypto::SecretBytes key) {
    const KeychainStatus status = keychain_.add(item_, key.view());
    if (status == KeychainStatus::success) {
        return key;
    }
    // Someone else was quicker, and everyone must end up with the key that is stored.
    if (auto stored = status == KeychainStatus::duplicateItem ? readKey() : std::nullopt) {
        return std::move(*stored);
    }
    throw statusError(status);
}

crypto::SecretBytes InMemorySecurePocketVaultKeyProvider::vaultKey() {
    const std::scoped_lock guard(lock_);
    if (!key_) {
        key_ = SecurePocketCryptoBox::generateItemKey();
    }
    return *key_;
}

} // namespace parvex::pocket
