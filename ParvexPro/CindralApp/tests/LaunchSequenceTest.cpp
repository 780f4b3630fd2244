#include "ParvexPro/CindralApp/LaunchSequence.h"

#include "libs/secure-archive/SecureArchiveManager.h"
#include "libs/shared-core/AppIdentity.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::app {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum LaunchSequence::Outcome;

class LaunchSequenceTest : public testing::Test {
protected:
    std::unique_ptr<LaunchSequence> runningInstance() {
        auto instance = std::make_unique<LaunchSequence>(machine.services());
        EXPECT_EQ(instance->run({}), proceed);
        return instance;
    }

    void installLegacyEdition(const Path& folder) {
        const Path path = machine.disk.makeFolder(folder / "Tollick Pro.app");
        machine.workspace.installed.push_back({path, "com.vellomarco.TollickPro", "Tollick Pro"});
    }

    bool areFinderMenusActivated() {
        const auto* group = machine.defaults.suite(appGroupIdentifier);
        return group->storedBool("com.vellomarco.ParvexPro.finderMenusActivated.v1").value_or(false);
    }

    test::SimulatedMachine machine;
    LaunchSequence launch{machine.services()};
    const CommandLine withFile{.urls = {Url::fromPath("/home/ada/Taxes.safe")}};
};

TEST_F(LaunchSequenceTest, ALegacyInstallBlocksBeforeAnythingIsCreated) {
    installLegacyEdition(machine.folders.applications);

    EXPECT_EQ(launch.run({}), blockedByLegacyInstall);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Tollick Pro is still installed"));
    EXPECT_FALSE(machine.disk.exists(machine.folders.applicationSupport));
    EXPECT_FALSE(areFinderMenusActivated());
}

TEST_F(LaunchSequenceTest, TheRollbackCopyDoesNotBlock) {
    installLegacyEdition(machine.folders.applicationSupport / "ParvexPro/Rollback");

    EXPECT_EQ(launch.run({}), proceed);
    EXPECT_THAT(machine.dialogs.alerts, IsEmpty());
    EXPECT_TRUE(areFinderMenusActivated());
    EXPECT_TRUE(machine.disk.exists(machine.folders.applicationSupport /
                                    "ParvexPro/InstanceLocks/com.vellomarco.ParvexPro.lock"));
}

TEST_F(LaunchSequenceTest, AStartRemovesWhatOperationsOfAnEarlierRunLeftButNothingThatOneHolds) {
    const FileSystem& files = machine.files;
    const Path temporary = machine.folders.temporary;
    const Path vault = securePocketFolderURL(machine.bundle, machine.folders);
    const StagingFolder running(files, temporary, "CompatibleArchive7z");
    const std::vector<Path> leftovers{
        StagingFolder(files, machine.disk.makeFolder(temporary / "SecureArchiveAdd"), "work").release(),
        StagingFolder(files, temporary, "CompatibleArchive7z").release(),
        StagingFolder(files, machine.disk.makeFolder(parentFolder(machine.bundle.path)), ".parvex-update").release(),
        machine.disk.write(vault / "Blobs/.secure-pocket-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10.tmp", "partial"),
    };
    machine.disk.write(leftovers.front() / "contents/secret.txt", "plaintext");

    EXPECT_EQ(launch.run({}), proceed);
    machine.scheduler.runUntilIdle();
    for (const Path& leftover : leftovers) {
        EXPECT_FALSE(machine.disk.exists(leftover)) << leftover;
    }
    EXPECT_TRUE(machine.disk.exists(running.path()));
}

// An add that a crash cut short leaves the old items of the Safe in the clear in the temporary folder, where the user
// may never add again: the next start takes them away.
TEST_F(LaunchSequenceTest, TheStartAfterAKilledAddLeavesNoPlaintext) {
    test::TemporaryFolder& disk = machine.disk;
    const safes::SecureArchiveManager manager(machine.files, machine.scheduler, machine.folders.temporary,
                                              {.chunkSize = 1024, .iterations = 1000});
    const Path safe = disk / "Safes/Notes.safe";
    manager.createArchive(std::array{disk.write("notes/diary", "plaintext")}, safe, "password");
    const std::string sealed = disk.read(safe);
    const std::array added{disk.write("more/todo", "more plaintext")};

    test::forEveryCrash(
        machine.systemCalls,
        [&] {
            disk.remove(machine.folders.temporary);
            disk.write(safe, sealed);
        },
        [&] { manager.addItems(safe, added, "password"); },
        [&](const test::CrashRun&) {
            LaunchSequence next(machine.services());
            EXPECT_EQ(next.run({}), proceed);
            machine.scheduler.runUntilIdle();
            for (const auto& [path, contents] : disk.tree(machine.folders.temporary)) {
                EXPECT_TRUE(path.ends_with('/')) << path;
            }
        });
}

TEST_F(LaunchSequenceTest, ASecondStartAsksForTheMenu) {
    const auto first = runningInstance();

    EXPECT_EQ(launch.run({}), handedOver);
    EXPECT_THAT(machine.distributedNotifications.posted, ElementsAre("com.vellomarco.ParvexPro.StatusMenuRequest"));
    EXPECT_THAT(machine.dialogs.alerts, IsEmpty());
}

TEST_F(LaunchSequenceTest, FilesWaitForAnInstanceThatIsStillStartingAndBringNoMenu) {
    const auto first = runningInstance();
    machine.scheduler.afterPause = [&] { machine.openedUrls.otherReceivers.insert("com.vellomarco.ParvexPro"); };

    EXPECT_EQ(launch.run(withFile), handedOver);
    ASSERT_EQ(machine.openedUrls.deliveries.size(), 1);
    EXPECT_EQ(machine.openedUrls.deliveries[0].urls, withFile.urls);
    EXPECT_THAT(machine.distributedNotifications.posted, IsEmpty());
}

TEST_F(LaunchSequenceTest, FilesThatNobodyTakesAreAFailure) {
    const auto first = runningInstance();

    EXPECT_EQ(launch.run(withFile), failed);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Parvex Pro could not start"));
}

TEST_F(LaunchSequenceTest, ASuccessorWaitsForItsPredecessor) {
    auto predecessor = runningInstance();
    machine.scheduler.afterPause = [&] {
        if (machine.scheduler.pauses.size() == 10) {
            predecessor.reset();
        }
    };

    EXPECT_EQ(launch.run({.switches = {std::string(relaunchSwitch)}}), proceed);
    EXPECT_EQ(predecessor, nullptr);
    EXPECT_THAT(machine.distributedNotifications.posted, IsEmpty());
}

TEST_F(LaunchSequenceTest, EitherFamilyLockKeepsThisEditionOut) {
    machine.workspace.running = {{7, "com.vellomarco.ParvexPro", "Parvex Pro"}, {8, "com.vellomarco.Parvex", "Parvex"}};

    for (const Path& base : {*machine.folders.groupContainer(appGroupIdentifier), machine.folders.applicationSupport}) {
        File otherEdition = machine.files.openForWriting(machine.disk.write(base / "Cindral/CindralFamily.lock"));
        ASSERT_TRUE(otherEdition.tryLock());

        EXPECT_EQ(launch.run({}), familyConflict);
        EXPECT_EQ(machine.dialogs.lastAlert().title, "Parvex is already running");
        EXPECT_FALSE(areFinderMenusActivated());
    }
    EXPECT_EQ(LaunchSequence(machine.services()).run({}), proceed);
}

TEST_F(LaunchSequenceTest, ALockThatCannotBeOpenedIsNotTakenForAnotherInstance) {
    const Path victim = machine.disk.write("victim", "precious");
    machine.disk.makeLink(machine.folders.applicationSupport / "ParvexPro/InstanceLocks/com.vellomarco.ParvexPro.lock",
                          victim);

    EXPECT_EQ(launch.run({}), failed);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Parvex Pro could not start"));
    EXPECT_THAT(machine.distributedNotifications.posted, IsEmpty());
}

} // namespace
} // namespace parvex::app
