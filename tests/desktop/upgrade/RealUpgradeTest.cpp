#include "ParvexPro/maintenance/ParvexProMigration.h"
#include "libs/foundation/PropertyList.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "platform/linux/LinuxKeychain.h"
#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/CoreServices.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SourcePath.h"

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

using maintenance::Stage;
using testing::ElementsAre;
using testing::IsEmpty;

class RealUpgradeTest : public testing::Test {
protected:
    RealUpgradeTest() {
        files.copy(PrivateDesktop::builtBundle(), release);
        Value info = platform::loadBundle(files, release).value().info;
        info.set("UpdatePublicKey", desktop.run({script, "key", disk / "release.key"}));
        files.writeAtomically(release / "Contents/Info.plist", plist::write(info, plist::Format::xml));
        desktop.run({script, "bundle", disk / "release.key", release});
        desktop.run({sourcePath("scripts/make-legacy-bundle"), release, applications});
    }

    std::optional<int> codesign(const Path& bundle) {
        return ChildProcess({legacyPath / "Contents/Helpers/codesign", "--verify", "--deep", "--strict", bundle})
            .wait();
    }

    PrivateDesktop desktop{{.launch = PrivateDesktop::Launch::first}};
    TemporaryFolder disk;
    SystemCalls calls;
    FileSystem files{calls};
    Path script = sourcePath("scripts/sign-release");
    Path release = disk / "Parvex Pro.app";
    Path applications = desktop.home() / "Applications";
    Path legacyPath = applications / "Tollick Pro.app";
};

TEST_F(RealUpgradeTest, CodesignAcceptsOnlyWhatTheReleaseKeySigned) {
    EXPECT_EQ(codesign(release), 0);
    EXPECT_EQ(codesign(legacyPath), 1);

    const Path added = disk.write(release / "Contents/Resources/added");
    EXPECT_EQ(codesign(release), 1);
    desktop.run({script, "bundle", disk / "release.key", release});
    EXPECT_EQ(codesign(release), 0);
    disk.write(added, "changed");
    EXPECT_EQ(codesign(release), 1);

    desktop.run({script, "key", disk / "other.key"});
    desktop.run({script, "bundle", disk / "other.key", release});
    EXPECT_EQ(codesign(release), 1);
}

TEST_F(RealUpgradeTest, ALegacyInstallBecomesTheNewEdition) {
    const PrivateKeyring keyring(desktop.bus(), desktop.home());
    const ScopedEnvironment environment(desktop.environment());
    platform::CoreServices core(legacyPath);
    platform::LinuxKeychain keychain(files, core.desktopFolders.runtime);
    const maintenance::ParvexProMigration migration{core.bundle, core.folders,  files, core.scheduler.clock(),
                                                    keychain,    core.systemLog};
    const auto vaultOf = [&](const platform::Bundle& bundle) {
        return pocket::makeVaultStore(bundle, core.folders, files, keychain, core.scheduler.clock());
    };
    const Uuid note = vaultOf(core.bundle).addNote("Door", "4711", pocket::SecurePocketItemKind::note).id;
    core.defaults.standard().set("parvexPro.didRunFirstLaunchPermissionsSetup", true);
    core.defaults.standard().set("enabled", false);
    ASSERT_TRUE(core.defaults.standard().synchronize());

    ChildProcess& legacy = desktop.launch({PrivateDesktop::applicationProgram(legacyPath)});
    ASSERT_EQ(legacy.wait(), 0) << legacy.log();
    EXPECT_THAT(legacy.log(), testing::HasSubstr("quit clean-up finished"));
    // Installed as an update leaves it: a link to its version beside it.
    const Path link = applications / "Parvex Pro.app";
    ASSERT_TRUE(files.isSymbolicLink(link));
    EXPECT_THAT(files.list(applications), ElementsAre(files.linkDestination(link).string(), "Parvex Pro.app"));

    const platform::Bundle installed = platform::loadBundle(files, applications / "Parvex Pro.app").value();
    const auto quitAfterLaunch = [&](int count) {
        desktop.waitUntil("the launch", [&] { return migration.loadMigrationState()->cleanLaunchCount == count; });
        desktop.chooseFromStatusMenu({"Quit"});
        desktop.waitUntil("the end", [&] {
            return std::ranges::count(core.workspace.runningApplications(*installed.identifier()), installed.path,
                                      &platform::RunningApplication::bundlePath) == 0;
        });
    };
    // The hand-off makes the first launch.
    quitAfterLaunch(1);
    EXPECT_EQ(core.defaults.suite(*installed.identifier())->storedBool("enabled"), false);
    EXPECT_EQ(vaultOf(installed).decryptItemManifest(note).title, "Door");

    desktop.launch({installed.executable()});
    quitAfterLaunch(2);
    EXPECT_THAT(files.list(migration.rollbackFolderURL()), ElementsAre("Tollick Pro.app"));
    desktop.launch({installed.executable()});
    quitAfterLaunch(3);
    EXPECT_THAT(files.list(migration.rollbackFolderURL()), IsEmpty());
    EXPECT_EQ(migration.loadMigrationState()->stage, Stage::completed);

    desktop.environment()["DISPLAY"] = std::nullopt;
    EXPECT_EQ(desktop.launch({installed.executable(), std::string(maintenance::migrationVerifySwitch)}).wait(), 1);
    EXPECT_THAT(migration.loadMigrationState()->errors,
                ElementsAre("receiver verification: defaults payload digest mismatch"));
}

} // namespace
} // namespace parvex::test
