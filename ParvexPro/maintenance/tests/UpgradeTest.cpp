#include "ParvexPro/maintenance/MigrationExport.h"
#include "ParvexPro/maintenance/UpgradeMigrator.h"
#include "ParvexPro/maintenance/UpgradeReceiver.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/PropertyList.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "platform/linux/core/LinuxDefaultsSuites.h"
#include "tests/support/SimulatedMachine.h"

#include <array>
#include <filesystem>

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

/// The simulated keychain kept in a file, as a desktop's keychain is kept by a process of its own: what one process
/// stored there is still there for the next one, however the first one ended.
class KeychainOnDisk final : public platform::Keychain {
public:
    explicit KeychainOnDisk(platform::SimulatedKeychain& keychain) : keychain_(keychain) {}

    /// From now on; before, the items stay in memory alone.
    void keepIn(Path file) { file_ = std::move(file); }

    [[nodiscard]] Lookup read(const KeychainItem& item) override {
        load();
        return keychain_.read(item);
    }
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override {
        return saved(keychain_.add(item, secret));
    }
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override {
        return saved(keychain_.update(item, secret));
    }
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override { return saved(keychain_.remove(item)); }

private:
    void load() {
        if (!file_ || !files_.exists(*file_)) {
            return;
        }
        keychain_.items.clear();
        const Value stored = plist::parse(files_.read(*file_, 1 << 20));
        for (const auto& [name, secret] : *stored.as<Value::Object>()) {
            const auto lines = text::split(name, '\n', text::EmptyPieces::keep);
            keychain_.items[{std::string(lines.at(0)), std::string(lines.at(1))}] = *secret.as<Bytes>();
        }
    }

    KeychainStatus saved(KeychainStatus status) {
        if (file_) {
            Value::Object stored;
            for (const auto& [item, secret] : keychain_.items) {
                stored.emplace_back(item.service + "\n" + item.account, secret);
            }
            files_.writeAtomically(*file_, plist::write(stored, plist::Format::binary));
        }
        return status;
    }

    platform::SimulatedKeychain& keychain_;
    /// The keychain's own writes, which no crash of ours cuts short.
    SystemCalls calls_;
    FileSystem files_{calls_};
    std::optional<Path> file_;
};

/// A machine on which Tollick Pro has been in use, and which plays both editions.
struct Install {
    explicit Install(const std::optional<Path>& keychainFile = std::nullopt) {
        if (keychainFile) {
            keychain.keepIn(*keychainFile);
        }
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

    /// As an update of the legacy edition leaves it: a link to its version beside it.
    void linkLegacyEdition() {
        const std::string version = ".Tollick Pro.app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
        std::filesystem::rename(legacyBundle.path, machine.folders.applications / version);
        machine.disk.makeLink(legacyBundle.path, version);
    }

    /// The new edition as every installation lays it out: a link, and beside it only the version that it leads to.
    void expectNewEditionLinked() {
        ASSERT_TRUE(std::filesystem::is_symlink(machine.bundle.path));
        EXPECT_THAT(machine.disk.list(machine.folders.applications),
                    ElementsAre(std::filesystem::read_symlink(machine.bundle.path).string(), "Parvex Pro.app"));
    }

    ParvexProMigration sideOf(const platform::Bundle& bundle) {
        return {bundle, machine.folders, machine.files, machine.scheduler.clock(), keychain, machine.systemLog};
    }

    pocket::SecurePocketVaultStore vaultOf(const platform::Bundle& bundle) {
        return pocket::makeVaultStore(bundle, machine.folders, machine.files, keychain, machine.scheduler.clock());
    }

    void startLegacyEdition() {
        // What the desktop finds installed is what is on the disk.
        machine.workspace.installed.clear();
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
        expectNewEditionLinked();
        EXPECT_NO_THROW(std::ignore = vaultOf(machine.bundle).decryptItem(note));
        EXPECT_EQ(test::treeOf(legacy.legacyVaultURL()), legacyVault);
    }

    void expectFailed(const std::string& reason) {
        EXPECT_EQ(state().stage, Stage::failed);
        EXPECT_THAT(state().errors, testing::Contains(HasSubstr(reason)));
        // The reason can name a path, which the log as everyone reads it never shows.
        EXPECT_THAT(machine.systemLog.messages(), testing::Contains("migration failed: <private>"));
        EXPECT_THAT(machine.systemLog.messages(), testing::Not(testing::Contains(HasSubstr(reason))));
        EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Upgrade to Parvex Pro failed"));
        EXPECT_EQ(quitCount, 0);
        EXPECT_TRUE(machine.disk.exists(legacyBundle.resources()));
        EXPECT_EQ(test::treeOf(legacy.legacyVaultURL()), legacyVault);
    }

    test::SimulatedMachine machine;
    KeychainOnDisk keychain{machine.keychain};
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

// An update leaves the application as a link to its version beside it: the version is what goes aside, whole.
TEST_F(UpgradeTest, ALegacyEditionThatAnUpdateLeftAsALinkGoesAsTheVersionItLeadsTo) {
    linkLegacyEdition();

    runLegacyEdition();

    expectUpgraded();
    const Path rolledBack = legacy.rollbackFolderURL() / "Tollick Pro.app";
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(rolledBack)));
    EXPECT_TRUE(machine.disk.exists(rolledBack / "Contents/PlugIns/TollickProFinderExtension.appex"));
    for (int launch = 0; launch < 3; ++launch) {
        runNewEdition();
    }
    EXPECT_THAT(machine.disk.list(legacy.rollbackFolderURL()), IsEmpty());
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
    // The sixth save names the rollback copy before the move, still at `cleanedUp`; a crash after the move is the
    // new edition's to take up.
    for (std::size_t savedCount = 1; savedCount <= 5; ++savedCount) {
        Install install;
        install.machine.systemCalls.fail(
            {.call = "renameAt", .path = "migration.v1", .skip = savedCount, .action = [] { throw Crash(); }});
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

TEST_F(UpgradeTest, ALegacyBundleMovedJustBeforeACrashIsTakenUpByTheNewEdition) {
    struct Crash {};
    const Path rolledBack = legacy.rollbackFolderURL() / "Tollick Pro.app";
    machine.systemCalls.fail({.call = "renameAt", .path = "migration.v1", .code = 0, .action = [&] {
                                  if (machine.disk.exists(rolledBack)) {
                                      throw Crash();
                                  }
                              }});
    EXPECT_THROW(runLegacyEdition(), Crash);
    machine.systemCalls.reset();
    ASSERT_EQ(state().stage, Stage::cleanedUp);

    EXPECT_EQ(runNewEdition(), ReceivedSettings::imported);
    EXPECT_EQ(state().stage, Stage::quarantined);
    EXPECT_EQ(state().cleanLaunchCount, 1);
    EXPECT_EQ(machine.defaults.standard().value("enabled"), Value(false));
    runNewEdition();
    runNewEdition();
    EXPECT_EQ(state().stage, Stage::completed);
    EXPECT_THAT(machine.disk.list(legacy.rollbackFolderURL()), IsEmpty());
}

TEST_F(UpgradeTest, TheLinkOfALegacyEditionMovedJustBeforeACrashGoesWithTheNewEditionsStart) {
    struct Crash {};
    linkLegacyEdition();
    const test::Tree legacyApp = test::treeOf(legacyBundle.path);
    machine.disk.makeLink(machine.folders.applications / "Other.app",
                          ".Other.app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E");
    machine.systemCalls.fail({.call = "unlinkAt", .path = "Tollick Pro.app", .action = [] { throw Crash(); }});
    EXPECT_THROW(runLegacyEdition(), Crash);
    machine.systemCalls.reset();
    ASSERT_EQ(state().stage, Stage::cleanedUp);
    ASSERT_TRUE(std::filesystem::is_symlink(legacyBundle.path));

    runNewEdition();
    EXPECT_EQ(state().stage, Stage::quarantined);
    // A link of another name that leads nowhere is not the legacy edition's.
    EXPECT_THAT(
        machine.disk.list(machine.folders.applications),
        ElementsAre(std::filesystem::read_symlink(machine.bundle.path).string(), "Other.app", "Parvex Pro.app"));
    EXPECT_EQ(test::treeOf(legacy.rollbackFolderURL() / "Tollick Pro.app"), legacyApp);
}

TEST_F(UpgradeTest, ACleanedUpRecordWhoseBundleNeverMovedWaitsForTheLegacyEdition) {
    struct Crash {};
    machine.systemCalls.fail({.call = "renameAt", .path = "Rollback", .action = [] { throw Crash(); }});
    EXPECT_THROW(runLegacyEdition(), Crash);
    machine.systemCalls.reset();
    ASSERT_EQ(state().stage, Stage::cleanedUp);

    // Nor does an item put at the recorded path through a link count as the bundle.
    machine.disk.makeLink(legacy.rollbackFolderURL() / "Tollick Pro.app", legacyBundle.path);
    EXPECT_EQ(runNewEdition(), ReceivedSettings::unchanged);
    EXPECT_EQ(state().stage, Stage::cleanedUp);
    machine.disk.remove(legacy.rollbackFolderURL() / "Tollick Pro.app");

    runLegacyEdition();
    expectUpgraded();
}

/// The items under the folder, without those below `excluded`.
test::Tree without(test::Tree tree, const std::string& excluded) {
    std::erase_if(tree, [&](const auto& entry) { return entry.first.starts_with(excluded); });
    return tree;
}

/// How the legacy edition lies, on what volume. The upgrade exchanges no two names, so a volume that cannot exchange
/// them is taken once, with the link that an update of the legacy edition leaves.
struct UpgradeKillSetting {
    std::string name;
    bool isLegacyLinked = false;
    bool canExchange = true;
};

void PrintTo(const UpgradeKillSetting& setting, std::ostream* stream) {
    *stream << setting.name;
}

const std::array upgradeKillSettings{
    UpgradeKillSetting{"LegacyFolder", false, true},
    UpgradeKillSetting{"LegacyLinkWithoutExchange", true, false},
};

/// The kill points of an upgrade are many, and each round copies a bundle: a share of them each, run at once.
class UpgradeKills : public testing::TestWithParam<std::tuple<UpgradeKillSetting, std::size_t>> {};

TEST_P(UpgradeKills, AKillAtAnyStageLeavesEachItemOldOrNewAndTheNextStartGoesOn) {
    const auto& [setting, share] = GetParam();
    const test::TemporaryFolder keychainFolder;
    const Path keychainFile = keychainFolder / "keychain.plist";
    Install install(keychainFile);
    test::SimulatedMachine& machine = install.machine;
    machine.systemCalls.refuseExchange(!setting.canExchange);
    if (setting.isLegacyLinked) {
        install.linkLegacyEdition();
    }
    const ParvexProMigration& legacy = install.legacy;
    const test::Tree home = machine.disk.tree("home");
    const std::string keychain = test::readFile(keychainFile);
    const test::Tree payload =
        test::treeOf(install.legacyBundle.resources() / "ParvexProMigrationPayload/Parvex Pro.app");
    const test::Tree legacyApp = test::treeOf(install.legacyBundle.path);
    const test::Tree legacyFolder = test::treeOf(legacy.legacyFolderURL());
    const Path rolledBack = legacy.rollbackFolderURL() / "Tollick Pro.app";
    const Bytes legacyKey =
        toBytes(install.keychain.read({std::string(legacyVaultKeychainService), "vault-master-key"}).secret.view());
    const auto isOldOrNew = [](const test::Tree& found, const test::Tree& made) {
        return found.empty() || found == made;
    };
    std::map<std::string, int> killPointsByStage;

    const std::size_t killPoints = test::forEveryCrash(
        machine.systemCalls,
        [&] {
            machine.disk.restore("home", home);
            test::writeFile(keychainFile, keychain);
            install.migrator.reset();
        },
        [&] { install.runLegacyEdition(); },
        [&](const test::CrashRun& run) {
            // What the kill left: each item in its place as it was, or whole, and an edition to start.
            const test::Tree installed = test::treeOf(machine.bundle.path);
            EXPECT_PRED2(isOldOrNew, installed, payload);
            EXPECT_PRED2(isOldOrNew, without(test::treeOf(legacy.newFolderURL()), "Rollback/"), legacyFolder);
            const test::Tree inPlace = test::treeOf(install.legacyBundle.path);
            EXPECT_TRUE(inPlace.empty() ? test::treeOf(rolledBack) == legacyApp
                                        : inPlace == legacyApp && !machine.disk.exists(rolledBack));
            EXPECT_FALSE(inPlace.empty() && installed.empty()) << "nothing to start after call " << run.callNumber;
            EXPECT_EQ(test::treeOf(legacy.legacyFolderURL()), legacyFolder);
            const auto saved = legacy.loadMigrationState();
            EXPECT_TRUE(saved || !machine.disk.exists(install.stateFile));
            if (run.wasKilled) {
                ++killPointsByStage[saved ? std::string(rawValue(saved->stage)) : "none"];
            } else {
                EXPECT_EQ(saved.value().stage, Stage::quarantined);
            }

            // The next start: of the legacy edition while it is in its place, else of the new one, which then
            // takes the settings over.
            if (!inPlace.empty()) {
                install.runLegacyEdition();
            } else {
                install.runNewEdition();
                EXPECT_FALSE(machine.disk.exists(*legacy.exportedDefaultsURL()));
            }
            EXPECT_EQ(test::treeOf(machine.bundle.path), payload);
            install.expectNewEditionLinked();
            EXPECT_EQ(without(test::treeOf(legacy.newFolderURL()), "Rollback/"), legacyFolder);
            EXPECT_EQ(test::treeOf(rolledBack), legacyApp);
            EXPECT_FALSE(machine.disk.exists(install.legacyBundle.path));
            EXPECT_EQ(install.state().stage, Stage::quarantined);
            EXPECT_EQ(install.state().quarantinedBundlePath, rolledBack.string());
            const auto newKey = install.keychain.read({std::string(newVaultKeychainService), "vault-master-key"});
            EXPECT_EQ(toBytes(newKey.secret.view()), legacyKey);
            for (const auto& [path, contents] : machine.disk.tree("home")) {
                EXPECT_EQ(("/" + path).find("/.parvex"), std::string::npos) << path;
            }
        },
        test::crashShare(share));
    RecordProperty("upgradeKillPoints", static_cast<int>(killPoints));
    for (const auto& [stage, count] : killPointsByStage) {
        RecordProperty("upgradeKillPointsAt-" + stage, count);
    }
}

INSTANTIATE_TEST_SUITE_P(UpgradeCrashes, UpgradeKills,
                         testing::Combine(testing::ValuesIn(upgradeKillSettings),
                                          testing::Range<std::size_t>(0, test::crashShares)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::to_string(std::get<1>(info.param));
                         });

TEST(UpgradeCrashes, AKillInAnyLaunchOfTheNewEditionLosesNoSettingAndTheNextStartsFinish) {
    const test::TemporaryFolder keychainFolder;
    Install install(keychainFolder / "keychain.plist");
    test::SimulatedMachine& machine = install.machine;
    install.legacyDefaults.set("own", "legacy");
    install.runLegacyEdition();
    ASSERT_EQ(install.state().stage, Stage::quarantined);
    const test::Tree home = machine.disk.tree("home");
    // The new edition's settings in the form that they have on this desktop.
    const Path preferences = machine.disk / "home/.config/Parvex Pro";
    const auto launch = [&] {
        platform::LinuxDefaultsSuites suites(machine.files, machine.scheduler, preferences,
                                             std::string(newBundleIdentifier));
        std::ignore = runReceiverLaunchStep(install.receiver, suites.standard());
    };

    const std::size_t killPoints = test::forEveryCrash(
        machine.systemCalls, [&] { machine.disk.restore("home", home); },
        [&] {
            for (int count = 0; count < 3; ++count) {
                launch();
            }
        },
        [&](const test::CrashRun& run) {
            // The starts that follow, until the upgrade is over.
            for (int count = 0; count < 3 && install.state().stage != Stage::completed; ++count) {
                launch();
            }
            EXPECT_EQ(install.state().stage, Stage::completed);
            platform::LinuxDefaultsSuites suites(machine.files, machine.scheduler, preferences,
                                                 std::string(newBundleIdentifier));
            EXPECT_EQ(Value(suites.standard().storedValues()),
                      Value(Value::Object{{"enabled", false}, {"own", "legacy"}}))
                << run.callNumber;
            EXPECT_THAT(machine.disk.list(install.legacy.rollbackFolderURL()), IsEmpty());
            EXPECT_FALSE(machine.disk.exists(*install.legacy.exportedDefaultsURL()));
            for (const auto& [path, contents] : machine.disk.tree("home")) {
                EXPECT_EQ(("/" + path).find("/.parvex"), std::string::npos) << path;
            }
        });
    RecordProperty("newEditionLaunchesKillPoints", static_cast<int>(killPoints));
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
