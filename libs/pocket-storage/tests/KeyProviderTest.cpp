#include "libs/pocket-core/tests/PocketFixture.h"
#include "libs/pocket-storage/SecurePocketVaultKeyProvider.h"
#include "platform/sim/SimulatedKeychain.h"

namespace parvex::pocket {
namespace {

using platform::KeychainStatus;
using Operation = platform::SimulatedKeychain::Operation;
using enum KeychainSecurePocketVaultKeyProviderError::Case;

class KeyProviderTest : public testing::Test {
protected:
    auto failure() {
        const auto error = thrown<KeychainSecurePocketVaultKeyProviderError>([&] { return provider.vaultKey(); });
        return std::pair(error.kind, static_cast<int>(error.value));
    }

    platform::SimulatedKeychain keychain;
    KeychainSecurePocketVaultKeyProvider provider{keychain, "service", "account"};
    const platform::KeychainItem item{"service", "account"};
};

TEST_F(KeyProviderTest, MakesOneKeyAndKeepsIt) {
    const auto key = provider.vaultKey();
    EXPECT_EQ(keychain.items.at(item), toBytes(key.view()));
    EXPECT_EQ(provider.vaultKey(), key);

    InMemorySecurePocketVaultKeyProvider inMemory;
    EXPECT_EQ(inMemory.vaultKey().size(), 32);
    EXPECT_EQ(inMemory.vaultKey(), inMemory.vaultKey());
}

TEST_F(KeyProviderTest, TakesTheKeyOfWhoeverWasQuicker) {
    keychain.beforeOperation = [&](Operation operation, const auto&) {
        if (operation == Operation::add) {
            keychain.items[item] = toBytes(countingKey(7).view());
        }
    };
    EXPECT_EQ(provider.vaultKey(), countingKey(7));
}

TEST_F(KeyProviderTest, NeverMakesUpForAKeyThatItCannotUse) {
    keychain.fail(Operation::read, KeychainStatus::locked);
    EXPECT_EQ(failure(), std::pair(keychainStatus, -25308));
    keychain.recover();
    keychain.fail(Operation::add, KeychainStatus::duplicateItem);
    EXPECT_EQ(failure(), std::pair(keychainStatus, -25299));
    EXPECT_THAT(keychain.items, testing::IsEmpty());

    keychain.recover();
    keychain.items[item] = Bytes(16);
    EXPECT_EQ(failure(), std::pair(invalidVaultKeyLength, 16));
    EXPECT_EQ(keychain.items.at(item), Bytes(16));
}

} // namespace
} // namespace parvex::pocket
