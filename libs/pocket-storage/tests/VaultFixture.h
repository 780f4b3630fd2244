#pragma once

#include "libs/pocket-core/tests/PocketFixture.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"

namespace parvex::pocket {

class VaultFixture : public PocketFixture {
protected:
    using Kind = SecurePocketItemKind;
    using StoreError = SecurePocketVaultStoreError;

    SecurePocketVaultStore makeStore(const Path& root, const VaultLimits& limits = {}) const {
        return {root,  std::make_shared<InMemorySecurePocketVaultKeyProvider>(key), box, files, scheduler.clock(),
                limits};
    }

    /// Every listed item is opened whole.
    static std::vector<std::string> titles(const SecurePocketVaultStore& vault) {
        std::vector<std::string> result;
        for (const SecurePocketVaultRecord& record : vault.loadRecords()) {
            result.push_back(vault.decryptItem(record.id).manifest.title);
        }
        return result;
    }

    /// What the operation throws, which must leave the vault as it was.
    template <class Exception>
    Exception refusal(const auto& operation) const {
        store.ensureVaultLayout();
        const test::Tree before = disk.tree("vault");
        Exception error = thrown<Exception>(operation);
        EXPECT_EQ(disk.tree("vault"), before);
        return error;
    }

    const SecurePocketVaultStore store = makeStore(disk / "vault");
};

} // namespace parvex::pocket
