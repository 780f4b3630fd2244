#pragma once

#include "libs/foundation/Error.h"
#include "platform/api/Bundle.h"
#include "platform/api/Keychain.h"

namespace parvex::pocket {

/// It has no words of its own.
class SecurePocketTreskTokenStoreError : public Error {
public:
    enum class Case {
        keychainStatus, ///< `status`
        invalidToken,
    };

    [[nodiscard]] static SecurePocketTreskTokenStoreError keychainStatus(platform::KeychainStatus status);
    [[nodiscard]] static SecurePocketTreskTokenStoreError invalidToken();

    bool operator==(const SecurePocketTreskTokenStoreError& other) const {
        return kind == other.kind && status == other.status;
    }

    Case kind;
    platform::KeychainStatus status;

private:
    SecurePocketTreskTokenStoreError(std::string_view name, Case kind, platform::KeychainStatus status);
};

/// Where the application keeps the token.
[[nodiscard]] platform::KeychainItem treskTokenKeychainItem(const platform::Bundle& bundle);

/// The token without the white space and the "Bearer " that may have been pasted with it; nothing when it could not
/// stand in a header.
[[nodiscard]] std::optional<std::string> normalizeBearerToken(std::string_view text);

/// The Tresk bearer token, which lives only in the keychain. Throws `SecurePocketTreskTokenStoreError`.
class SecurePocketTreskTokenStore {
public:
    SecurePocketTreskTokenStore(platform::Keychain& keychain, platform::KeychainItem item);

    /// Nothing when none is saved, or none that is usable.
    [[nodiscard]] std::optional<std::string> readToken() const;
    void saveToken(std::string_view text) const;

private:
    platform::Keychain& keychain_;
    platform::KeychainItem item_;
};

} // namespace parvex::pocket
