#pragma once

#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"

namespace parvex::pocket {

/// Where the application keeps its vault key.
[[nodiscard]] platform::KeychainItem vaultKeychainItem(const platform::Bundle& bundle);

/// A store on the application's one vault folder and keychain item. Every user of the vault makes its own.
[[nodiscard]] SecurePocketVaultStore makeVaultStore(const platform::Bundle& bundle, const platform::Folders& folders,
                                                    const FileSystem& files, platform::Keychain& keychain,
                                                    const platform::Clock& clock);

} // namespace parvex::pocket
