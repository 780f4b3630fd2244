#include "libs/pocket-storage/ApplicationVault.h"

#include "libs/shared-core/AppIdentity.h"

namespace parvex::pocket {

platform::KeychainItem vaultKeychainItem(const platform::Bundle& bundle) {
    return {.service = appBundleIdentifier(bundle) + ".secure-pocket", .account = "vault-master-key"};
}

SecurePocketVaultStore makeVaultStore(const platform::Bundle& bundle, const platform::Folders& folders,
                                      const FileSystem& files, platform::Keychain& keychain,
                                      const platform::Clock& clock) {
    const platform::KeychainItem item = vaultKeychainItem(bundle);
    return {securePocketFolderURL(bundle, folders),
            std::make_shared<KeychainSecurePocketVaultKeyProvider>(keychain, item.service, item.account),
            SecurePocketCryptoBox(files, clock), files, clock};
}

} // namespace parvex::pocket
