#pragma once

#include "libs/foundation/Enum.h"
#include "platform/api/Keychain.h"

#include <mutex>

namespace parvex::pocket {

/// Hands out the one key under which every item of the vault is sealed. Any thread.
class SecurePocketVaultKeyProvider : public Interface {
public:
    [[nodiscard]] virtual crypto::SecretBytes vaultKey() = 0;
};

class KeychainSecurePocketVaultKeyProviderError : public Error {
public:
    enum class Case { keychainStatus, invalidVaultKeyLength };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>(
            {{Case::keychainStatus, "keychainStatus"}, {Case::invalidVaultKeyLength, "invalidVaultKeyLength"}});
    }

    KeychainSecurePocketVaultKeyProviderError(Case kind, std::int64_t value);

    Case kind;
    std::int64_t value; ///< the status, or the length found
};

/// Makes the key when the keychain is known to have none, and never changes or caches it.
class KeychainSecurePocketVaultKeyProvider final : public SecurePocketVaultKeyProvider {
public:
    KeychainSecurePocketVaultKeyProvider(platform::Keychain& keychain, std::string service, std::string account);

    [[nodiscard]] crypto::SecretBytes vaultKey() override;

private:
    [[nodiscard]] std::optional<crypto::SecretBytes> readKey();
    [[nodiscard]] crypto::SecretBytes addKey(crypto::SecretBytes key);

    platform::Keychain& keychain_;
    platform::KeychainItem item_;
};

/// Holds the key that it is given, or else one that it makes on first use.
class InMemorySecurePocketVaultKeyProvider final : public SecurePocketVaultKeyProvider {
public:
    explicit InMemorySecurePocketVaultKeyProvider(std::optional<crypto::SecretBytes> key = {}) : key_(std::move(key)) {}

    [[nodiscard]] crypto::SecretBytes vaultKey() override;

private:
    std::mutex lock_;
    std::optional<crypto::SecretBytes> key_;
};

} // namespace parvex::pocket
