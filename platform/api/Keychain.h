#pragma once

#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/Lifetime.h"
#include "platform/api/Scheduler.h"

namespace parvex::platform {

/// The product's status numbers, which error texts show.
enum class KeychainStatus : std::int32_t {
    success = 0,
    notAvailable = -25291, ///< there is no keychain service
    duplicateItem = -25299,
    itemNotFound = -25300,
    locked = -25308,
    decode = -26275,
    failed = -36,
};

struct KeychainItem {
    std::string service;
    std::string account;

    auto operator<=>(const KeychainItem&) const = default;
};

/// The user's secrets. `itemNotFound` is only said when the item is known not to exist: a keychain that is locked or
/// out of reach says so, for a caller that believed otherwise would replace a key. Any thread; may block on a prompt.
class Keychain : public Interface {
public:
    struct Lookup {
        KeychainStatus status = KeychainStatus::itemNotFound;
        crypto::SecretBytes secret;
    };

    [[nodiscard]] virtual Lookup read(const KeychainItem& item) = 0;
    /// Never replaces: an existing item gives `duplicateItem`.
    [[nodiscard]] virtual KeychainStatus add(const KeychainItem& item, ByteView secret) = 0;
    [[nodiscard]] virtual KeychainStatus update(const KeychainItem& item, ByteView secret) = 0;
    [[nodiscard]] virtual KeychainStatus remove(const KeychainItem& item) = 0;
};

/// The keychain as the program uses it. The desktop's keychain may ask for a password before it answers (GNOME Keyring
/// does for a new keyring), so every call runs in the background, and a caller on the main thread waits for the answer
/// as for a dialog, the windows and the status menu going on meanwhile. A call still asking when the program quits
/// throws `AbandonedWait`; it keeps its own copies of the item and the secret, so a late answer touches nothing of the
/// caller's.
class BackgroundKeychain final : public Keychain {
public:
    BackgroundKeychain(Scheduler& scheduler, Keychain& keychain) : scheduler_(scheduler), keychain_(keychain) {}

    [[nodiscard]] Lookup read(const KeychainItem& item) override {
        return scheduler_.await([&keychain = keychain_, item] { return keychain.read(item); });
    }
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override {
        return scheduler_.await([&keychain = keychain_, item, secret = crypto::SecretBytes(secret)] {
            return keychain.add(item, secret.view());
        });
    }
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override {
        return scheduler_.await([&keychain = keychain_, item, secret = crypto::SecretBytes(secret)] {
            return keychain.update(item, secret.view());
        });
    }
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override {
        return scheduler_.await([&keychain = keychain_, item] { return keychain.remove(item); });
    }

private:
    Scheduler& scheduler_;
    /// Outlives the jobs, since the machine waits for them before its services go.
    Keychain& keychain_;
};

} // namespace parvex::platform
