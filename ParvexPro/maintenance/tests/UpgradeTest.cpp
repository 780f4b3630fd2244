#include "ParvexPro/maintenance/MigrationExport.h"
#include "ParvexPro/maintenance/UpgradeMigrator.h"
#include "ParvexPro/maintenance/UpgradeReceiver.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/PropertyList.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::maintenance {
namespace {

using platform::KeychainItem;
using platform::KeychainStatus;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Operation = platform::SimulatedKeychain::Operation;

const KeychainItem newKey{std::string(newVaultKeychainService), "vault-master-key"};
const KeychainItem legacyToken{"com.vellomarco.TollickPro.secure-pocket.tresk", "tresk-auth-token"};
const KeychainItem newToken{"com.vellomarco.ParvexPro.secure-pocket.tresk", "tresk-auth-token"};

/// A machine on which Tollick Pro has been in use, and which plays both editions.
struct Install {
    Install() {
        machine.disk.write(legacyBundle.resources() / "ParvexProMigrationPayload/Parvex Pro.app/program", "new");
        machine.disk.makeFolder(legacyBundle.plugIns() / "TollickProFinderExtension.appex");
        machine.processes.install("/usr/bin/codesign");
        machine.processes.install("/bin/sh");
        machine.keychain.items[legacyToken] = toBytes("token");
        legacyDefaults.set("enabled", false);
        note = vaultOf(legacyBundle).addNote("Door", "4711", pocket::SecurePocketItemKind::note).id;
        legacyVault = test::treeOf(legacy.legacyVaultURL());
        machine.workspace.onLaunch = [this](const auto& launch) { verify(launch.options.arguments); };
    }

    ParvexProMigration sideOf(const platform::Bundle& bundle) {
        return {bundle, machine.folders, machine.files, machine.scheduler.clock(), machine.keychain, machine.systemLog};
    }

    pocket::SecurePocketVaultStore vaultOf(const platform::Bundle& bundle) {
        return pocket::makeVaultStore(bundle, machine.folders, machine.files, machine.keychain,
                                      machine.scheduler.clock());
    }

    void startLegacyEdition() {
        if (machine.disk.exists(machine.bundle.path / "program")) {
            machine.workspace.installed = {{machine.bundle.path, std::string(newBundleIdentifier), "Parvex Pro"}};
        }
        migrator.emplace(UpgradeMigrator::Services{legacy, machine.scheduler, legacyDefaults, machine.processes,
                                                   machine.workspace, machine.dialogs, machine.displayConfigDaemon,
                                                   machine.loginItem},
                         [this] { ++quitCount; });
        migrator->runMigratorIfNeeded();
    }

    void runLegacyEdition() {
        startLegacyEdition();
        machine.scheduler.runUntilIdle();
    }

    std::optional<int> verify(const std::vector<std::string>& arguments = {std::string(migrationVerifySwitch)}) {
        return runReceiverVerificationIfRequested(receiver, arguments);
    }

    ReceivedSettings runNewEdition() { return runReceiverLaunchStep(receiver, machine.defaults.standard()); }
    ParvexProMigrationState state() { return legacy.loadMigrationState().value(); }

    void expectUpgraded() {
        EXPECT_EQ(state().stage, Stage::quarantined);
        EXPECT_EQ(quitCount, 1);
        EXPECT_FALSE(machine.disk.exists(legacyBundle.path));
        EXPECT_EQ(machine.disk.read(machine.bundle.path / "program"), "new");
        EXPECT_NO_THROW(std::ignore = vaultOf(machine.bundle).decryptItem(note));
        EXPECT_EQ(test::treeOf(legacy.legacyVaultURL()), legacyVault);
    }

    void expectFailed(const std::string& reason) {
        EXPECT_EQ(state().stage, Stage::failed);
        EXPECT_THAT(state().errors, testing::Contains(HasSubstr(reason)));
        EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Upgrade to Parvex Pro failed"));
        EXPECT_EQ(quitCount, 0);
        EXPECT_TRUE(machine.disk.exists(legacyBundle.resources()));
        EXPECT_EQ(test::treeOf(legacy.legacyVaultURL()), legacyVault);
    }

    test::SimulatedMachine machine;
    platform::Bundle legacyBundle{
        machine.folders.applications / "Tollick Pro.app",
        Value::Object{{"CFBundleIdentifier", legacyBundleIdentifier}, {"CFBundleName", "Tollick Pro"}}};
    platform::Defaults& legacyDefaults = *machine.defaults.suite(legacyBundleIdentifier);
    ParvexProMigration legacy = sideOf(legacyBundle);
    ParvexProMigration receiver = sideOf(machine.bundle);
    Path stateFile = *legacy.migrationStateDirectoryURL() / "ParvexPro.migration.v1.plist";
    Uuid note;
    test::Tree legacyVault;
    int quitCount = 0;
    std::optional<UpgradeMigrator> migrator;
};

class UpgradeTest : public testing::Test, public Install {};

TEST_F(UpgradeTest, EverythingIsCarriedOverAndTheRollbackCopyGoesAtTheThirdLaunch) {
    legacyDefaults.set("own", "legacy");
    legacyDefaults.set("registered", "legacy");
    auto& defaults = machine.defaults.standard();
    defaults.set("own", "new");
    defaults.registerDefault("registered", "new");
    machine.keychain.items[newToken] = toBytes("stale");
    machine.displayConfigDaemon.unregisterFailure = "never registered";

    runLegacyEdition();

    expectUpgraded();
    EXPECT_EQ(machine.keychain.items[newToken], toBytes("token"));
    EXPECT_EQ(machine.loginItem.unregisterCount, 1);
    EXPECT_THAT(machine.processes.argumentsOf("/usr/bin/pluginkit"),
                ElementsAre(ElementsAre("-r", HasSubstr("appex"))));
    EXPECT_THAT(machine.processes.detachedCommands.at(0).arguments.at(1),
                HasSubstr("\n  /usr/bin/open '" + machine.bundle.path.string() + "' && break\n"));

    EXPECT_EQ(runNewEdition(), ReceivedSettings::imported);
    EXPECT_EQ(Value(defaults.storedValues()), Value(Value::Object{{"enabled", false}, {"own", "new"}}));
    EXPECT_FALSE(machine.disk.exists(*legacy.exportedDefaultsURL()));
    EXPECT_EQ(runNewEdition(), ReceivedSettings::unchanged);
    EXPECT_THAT(machine.disk.list(legacy.rollbackFolderURL()), ElementsAre("Tollick Pro.app"));
    runNewEdition();
    EXPECT_THAT(machine.disk.list(legacy.rollbackFolderURL()), IsEmpty());
    EXPECT_EQ(state().stage, Stage::completed);
    EXPECT_FALSE(state().quarantinedBundlePath);
}

TEST_F(UpgradeTest, OnlyALegacyEditionWithAPayloadMigratesAndOnlyTheNewOneVerifies) {
    machine.disk.remove(legacyBundle.resources());
    runLegacyEdition();
    EXPECT_FALSE(runReceiverVerificationIfRequested(legacy, std::array{std::string(migrationVerifySwitch)}));
    EXPECT_FALSE(verify({"--parvex-migration-verify=1"}));
    EXPECT_FALSE(machine.disk.exists(stateFile));
}

TEST(UpgradeResumption, ItFinishesAfterACrashAtEverySavedStage) {
    struct Crash {};
    for (std::size_t savedCount = 1; savedCount <= 6; ++savedCount) {
        Install install;
        install.machine.systemCalls.fail(
            {.call = "renameAt", .path = "migration.v1", .skip = savedCount, .action = [] { throw Crash(); }});
        if (savedCount == 5) {
            install.machine.systemCalls.fail({.call = "renameAt", .path = "Rollback", .action = [] { throw Crash(); }});
        }
        try {
            install.runLegacyEdition();
        } catch (const Crash&) {
            install.machine.systemCalls.reset();
            EXPECT_EQ(install.state().stage, allCases<Stage>().at(savedCount));
            install.runLegacyEdition();
        }
        SCOPED_TRACE(savedCount);
        install.expectUpgraded();
        EXPECT_EQ(install.machine.workspace.launches.size(), savedCount == 3 ? 2 : 1);
    }
}

TEST(UpgradeFailure, EachRefusalIsRecordedAndLeavesTheLegacyEditionWhole) {
    const auto atLaunch = [](std::function<void(Install&)> damage) {
        return [damage](Install& install) {
            install.machine.workspace.onLaunch = [damage, &install](const auto&) {
                damage(install);
                EXPECT_EQ(install.verify(), 1);
            };
        };
    };
    const std::vector<std::pair<std::string, std::function<void(Install&)>>> cases{
        {"unexpected item at /", [](Install& i) { i.machine.disk.write(i.machine.bundle.path); }},
        {"defaults payload too large (",
         [](Install& i) { i.legacyDefaults.set("large", Bytes(maximumDefaultsPayloadBytes)); }},
        {"SecurePocket copy digest mismatch", [](Install& i) { i.machine.disk.makeFolder(i.legacy.newFolderURL()); }},
        {"keychain read failed service=com.vellomarco.TollickPro.secure-pocket status=-25308",
         [](Install& i) { i.machine.keychain.failAll(KeychainStatus::locked); }},
        {"keychain add failed service=com.vellomarco.ParvexPro.secure-pocket status=-36",
         [](Install& i) { i.machine.keychain.fail(Operation::add, KeychainStatus::failed); }},
        {"keychain update failed service=com.vellomarco.ParvexPro.secure-pocket.tresk status=-36",
         [](Install& i) {
             i.machine.keychain.items[newToken] = {};
             i.machine.keychain.fail(Operation::update, KeychainStatus::failed);
         }},
        {"verify launch failed: no", [](Install& i) { i.machine.workspace.launchFailure = "no"; }},
        {"receiver verification: defaults payload digest mismatch",
         atLaunch([](Install& i) { i.machine.disk.write(*i.legacy.exportedDefaultsURL()); })},
        {"receiver verification: SecurePocket digest mismatch",
         atLaunch([](Install& i) { i.machine.disk.write(i.legacy.newVaultURL() / ".hidden"); })},
        {"receiver verification: vault key missing under new service",
         atLaunch([](Install& i) { i.machine.keychain.items.erase(newKey); })},
        {"receiver reported verification failure",
         atLaunch([](Install& i) { i.machine.keychain.items[newKey] = Bytes(32); })},
    };
    for (const auto& [reason, prepare] : cases) {
        SCOPED_TRACE(reason);
        Install install;
        prepare(install);
        install.runLegacyEdition();
        install.expectFailed(reason);
    }
}

TEST_F(UpgradeTest, ABadSignatureRemovesOnlyACopyThatThisAttemptMade) {
    machine.processes.install("/usr/bin/codesign", platform::SimulatedProcesses::exited(1));
    runLegacyEdition();
    expectFailed("staged app failed codesign verification");
    EXPECT_THAT(machine.disk.list(machine.folders.applications), ElementsAre("Tollick Pro.app"));

    const Uuid firstAttempt = state().transactionID;
    machine.disk.write(machine.bundle.path / "program");
    runLegacyEdition();
    EXPECT_NE(state().transactionID, firstAttempt);
    EXPECT_THAT(state().errors, ElementsAre("staged app failed codesign verification"));
    EXPECT_TRUE(machine.disk.exists(machine.bundle.path));
}

TEST_F(UpgradeTest, AHalfCopyNeverHasTheFinalNameSoTheRetryWorks) {
    machine.systemCalls.fail({.call = "write", .path = "VaultIndex", .code = ENOSPC, .action = [this] {
                                  EXPECT_FALSE(machine.disk.exists(legacy.newFolderURL()));
                              }});
    runLegacyEdition();
    machine.systemCalls.reset();
    EXPECT_EQ(state().stage, Stage::failed);

    runLegacyEdition();
    expectUpgraded();
}

TEST_F(UpgradeTest, AVerificationThatCheckedNothingIsNoHandshake) {
    machine.workspace.onLaunch = [this](const auto&) {
        machine.disk.remove(stateFile);
        EXPECT_EQ(verify(), 0);
    };
    runLegacyEdition();
    expectFailed("handshake timed out");
    EXPECT_EQ(machine.scheduler.pauses.size(), 180);

    machine.disk.remove(stateFile);
    verify();
    machine.workspace.onLaunch = [this](const auto&) { verify(); };
    runLegacyEdition();
    EXPECT_EQ(machine.workspace.launches.size(), 2);
    expectUpgraded();
}

TEST_F(UpgradeTest, QuittingDoesNotWaitForTheHandshake) {
    machine.workspace.onLaunch = [this](const auto&) { machine.scheduler.holdBackground(); };
    runLegacyEdition();
    migrator.reset();

    EXPECT_THAT(machine.scheduler.pauses, IsEmpty());
    EXPECT_EQ(state().stage, Stage::awaitingHandshake);
}

TEST_F(UpgradeTest, TheNewEditionKeepsTheKeyOfItsOwnVault) {
    machine.disk.remove(legacy.legacyVaultURL());
    legacyVault = {};
    note = vaultOf(machine.bundle).addNote("Own", "text", pocket::SecurePocketItemKind::note).id;

    runLegacyEdition();
    expectUpgraded();
}

TEST_F(UpgradeTest, ASecondRollbackCopyIsNamedByItsAttempt) {
    auto exported = legacy.freshMigrationState();
    exportState(legacy, legacyDefaults, exported);
    machine.disk.makeFolder(legacy.rollbackFolderURL() / "Tollick Pro.app");

    runLegacyEdition();
    EXPECT_EQ(state().quarantinedBundlePath,
              (legacy.rollbackFolderURL() / (state().transactionID.text() + "-Tollick Pro.app")).string());
}

TEST_F(UpgradeTest, ThePurgeStaysInsideTheRollbackFolder) {
    const Path rollback = legacy.rollbackFolderURL();
    machine.disk.write(legacy.newVaultURL() / "item");
    machine.disk.write(rollback.string() + "2/item");
    machine.disk.makeLink(rollback / "link", legacy.newVaultURL());
    const test::Tree before = test::treeOf(legacy.newFolderURL());

    for (const char* suffix : {"", "/", "2/item", "/../SecurePocket", "/link/item"}) {
        legacy.saveMigrationState(
            {.stage = Stage::quarantined, .quarantinedBundlePath = rollback.string() + suffix, .cleanLaunchCount = 2});
        runNewEdition();
        EXPECT_EQ(test::treeOf(legacy.newFolderURL()), before) << suffix;
        EXPECT_EQ(state().stage, Stage::completed);
        EXPECT_TRUE(state().quarantinedBundlePath);
    }
}

TEST_F(UpgradeTest, SettingsThatWereChangedAfterTheExportAreNotImported) {
    runLegacyEdition();
    machine.files.writeAtomically(*legacy.exportedDefaultsURL(),
                                  plist::write(Value::Object{{"planted", true}}, plist::Format::binary));

    EXPECT_EQ(runNewEdition(), ReceivedSettings::unchanged);
    EXPECT_THAT(machine.defaults.standard().storedValues(), IsEmpty());
    EXPECT_TRUE(machine.disk.exists(*legacy.exportedDefaultsURL()));
}

TEST_F(UpgradeTest, TheRecordIsABinaryPropertyListAndDamageMakesItNone) {
    legacy.saveMigrationState({});
    const std::string saved = machine.disk.read(stateFile);
    EXPECT_TRUE(saved.starts_with("bplist00"));
    EXPECT_EQ(state().updatedAt, machine.scheduler.now());

    Value unknownStage = plist::parse(asBytes(saved));
    Value withoutErrors = unknownStage;
    unknownStage.set("stage", "done");
    withoutErrors.erase("errors");
    for (const Value& damaged : {unknownStage, withoutErrors}) {
        machine.files.writeAtomically(stateFile, plist::write(damaged, plist::Format::binary));
        EXPECT_FALSE(legacy.loadMigrationState());
    }
}

TEST_F(UpgradeTest, TheFolderDigestCoversNamesAndContentsOfRegularFiles) {
    const auto hex = [](const std::string& text) { return crypto::sha256Hex(asBytes(text)); };
    EXPECT_EQ(legacy.folderContentDigest(machine.disk / "folder"), hex(""));

    machine.disk.write("folder/b", "1");
    machine.disk.write("folder/a/x", "2");
    machine.disk.write("folder/a.x", "3");
    machine.disk.makeLink("folder/link", "b");
    machine.disk.makeFolder("folder/empty");
    EXPECT_EQ(legacy.folderContentDigest(machine.disk / "folder"),
              hex("/a.x:" + hex("3") + "\n/a/x:" + hex("2") + "\n/b:" + hex("1")));
}

} // namespace
} // namespace parvex::maintenance
