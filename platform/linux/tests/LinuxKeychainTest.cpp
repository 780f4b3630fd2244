#include "platform/linux/LinuxKeychain.h"

#include "libs/foundation/SystemCalls.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <future>

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

using enum KeychainStatus;
using test::PrivateKeyring;

class LinuxKeychainTest : public testing::Test {
protected:
    Bytes stored(const KeychainItem& item) {
        const auto lookup = keychain.read(item);
        EXPECT_EQ(lookup.status, success);
        return toBytes(lookup.secret.view());
    }

    void expectEveryOperationToAnswer(KeychainStatus status) {
        EXPECT_EQ(keychain.read(key).status, status);
        EXPECT_EQ(keychain.read(token).status, status);
        EXPECT_EQ(keychain.add(key, asBytes("other")), status);
        EXPECT_EQ(keychain.update(key, asBytes("other")), status);
        EXPECT_EQ(keychain.remove(key), status);
    }

    test::TemporaryFolder home;
    test::ScopedEnvironment environment{test::sharedSessionBus().environment()};
    std::optional<PrivateKeyring> keyring{std::in_place, test::sharedSessionBus(), home.path()};
    SystemCalls systemCalls;
    FileSystem files{systemCalls};
    LinuxKeychain keychain{files, home / "run"};
    const KeychainItem key{"test.service", "key"};
    const KeychainItem token{"test.service", "token"};
    const Bytes secret{0x00, 0xff, 0x0a, 0x80, 0x00};
};

TEST_F(LinuxKeychainTest, AddsUpdatesAndRemovesItemsApart) {
    EXPECT_EQ(keychain.read(key).status, itemNotFound);
    EXPECT_EQ(keychain.update(key, secret), itemNotFound);
    EXPECT_EQ(keychain.remove(key), itemNotFound);

    EXPECT_EQ(keychain.add(key, secret), success);
    EXPECT_EQ(keychain.add(key, asBytes("other")), duplicateItem);
    EXPECT_EQ(keychain.add(token, {}), success);
    EXPECT_EQ(stored(token), Bytes());
    EXPECT_EQ(keychain.update(token, asBytes("new")), success);
    EXPECT_EQ(stored(token), toBytes("new"));

    EXPECT_EQ(keychain.remove(token), success);
    EXPECT_EQ(keychain.read(token).status, itemNotFound);
    EXPECT_EQ(stored(key), secret);
}

TEST_F(LinuxKeychainTest, ASecretOutlastsAMissingAndALockedServiceWhichNeverSayNotFound) {
    ASSERT_EQ(keychain.add(key, secret), success);

    keyring.reset();
    expectEveryOperationToAnswer(notAvailable);

    keyring.emplace(test::sharedSessionBus(), home.path(), PrivateKeyring::State::locked);
    expectEveryOperationToAnswer(locked);

    keyring.emplace(test::sharedSessionBus(), home.path());
    EXPECT_EQ(stored(key), secret);
}

TEST_F(LinuxKeychainTest, OfRacingAddsExactlyOneWins) {
    std::vector<std::future<KeychainStatus>> results;
    for (std::uint8_t number = 0; number < 6; ++number) {
        results.push_back(std::async(std::launch::async, [this, number] { return keychain.add(key, Bytes{number}); }));
    }
    std::vector<KeychainStatus> statuses;
    for (auto& result : results) {
        statuses.push_back(result.get());
    }

    EXPECT_EQ(std::ranges::count(statuses, duplicateItem), 5);
    EXPECT_EQ(statuses.at(stored(key).at(0)), success);
}

TEST_F(LinuxKeychainTest, StoppingEndsACallThatWaitsForANewKeyringsPasswordAndRefusesTheNext) {
    test::TemporaryFolder newHome;
    keyring.emplace(test::sharedSessionBus(), newHome.path(), PrivateKeyring::State::asking);
    auto adding = std::async(std::launch::async, [this] { return keychain.add(key, secret); });
    ASSERT_TRUE(test::waitUntil([&] { return keyring->isAsking(); }));

    keychain.stopWaiting();
    const bool hasEnded = test::waitUntil([&] { return adding.wait_for(0s) == std::future_status::ready; });
    if (!hasEnded) {
        // Without the prompter, the call ends, and the test with it.
        keyring.reset();
    }
    EXPECT_TRUE(hasEnded);
    EXPECT_NE(adding.get(), success);
    EXPECT_EQ(keychain.read(key).status, failed);
}

} // namespace
} // namespace parvex::platform
