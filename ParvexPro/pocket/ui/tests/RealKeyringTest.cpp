#include "libs/pocket-storage/ApplicationVault.h"
#include "platform/linux/LinuxKeychain.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::pocket {
namespace {

using State = test::PrivateKeyring::State;

TEST(RealKeyringTest, TheVaultKeySurvivesARestartAndALockedKeyringNeverMakesANewOne) {
    test::SimulatedMachine machine;
    const test::ScopedEnvironment environment(test::sharedSessionBus().environment());
    const auto inNewSession = [&](State state, const auto& work) {
        const test::PrivateKeyring keyring(test::sharedSessionBus(), machine.folders.home, state);
        platform::LinuxKeychain keychain(machine.files, machine.folders.temporary);
        return work(
            makeVaultStore(machine.bundle, machine.folders, machine.files, keychain, machine.scheduler.clock()));
    };
    const auto addNote = [](const auto& store) {
        return store.addNote("Title", "Text", SecurePocketItemKind::note).id;
    };

    const Uuid id = inNewSession(State::unlocked, addNote);
    const auto error =
        test::thrown<KeychainSecurePocketVaultKeyProviderError>([&] { return inNewSession(State::locked, addNote); });
    EXPECT_EQ(error.value, static_cast<int>(platform::KeychainStatus::locked));
    EXPECT_EQ(inNewSession(State::unlocked, [&](const auto& store) { return store.decryptItemManifest(id).noteText; }),
              "Text");
}

} // namespace
} // namespace parvex::pocket
