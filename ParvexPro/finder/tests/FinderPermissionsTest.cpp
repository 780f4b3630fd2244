#include "ParvexPro/finder/FinderPermissionsController.h"
#include "ParvexPro/finder/tests/FinderFixture.h"

namespace parvex::finder {
namespace {

using platform::SimulatedProcesses;
using Registration = ParvexProFinderExtensionController::Registration;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::Pair;

class FinderPermissionsTest : public FinderFixture {
protected:
    ExtensionStatus status() const { return permissions.extensionStatus().get(); }

    std::size_t toolRunsWithin(Seconds duration) {
        machine.processes.commands.clear();
        machine.scheduler.advance(duration);
        return machine.processes.commands.size();
    }

    const ParvexProFinderExtensionController controller{services};
    const std::string id = controller.finderExtensionBundleIdentifier();
    FinderPermissionsController permissions{services, preferences};
};

TEST_F(FinderPermissionsTest, ParsesBothLayoutsOfTheRegistrysListing) {
    const auto output = fmt::format(
        "Path = /early\n + {0}\t1\t2\t /a \r\n! {0}\u2028  Path = /b\n= {0}\t1\t2\t \n+ other\t1\t2\t/c", id);
    EXPECT_THAT(controller.parseExtensionRegistrations(output),
                ElementsAre(Registration{true, "/a"}, Registration{true, "/b"}, Registration{false, std::nullopt}));
}

TEST_F(FinderPermissionsTest, OnlyThisCopysRegistrationCountsWhateverTheToolsStatus) {
    for (const auto& [listing, expected] : {std::pair("+ {0}\t\t\t/x/../here", true),
                                            {"+ {0}\t\t\t/there\n- {0}\t\t\t/here", false},
                                            {"+ {0}", true},
                                            {"+ {0}\n- {0}", false}}) {
        machine.processes.install(plugInKit, SimulatedProcesses::exited(1, fmt::format(fmt::runtime(listing), id)));
        EXPECT_EQ(controller.hasEnabledExtensionRegistration("/here"), expected) << listing;
        EXPECT_TRUE(controller.hasEnabledExtensionRegistration(std::nullopt));
        EXPECT_THAT(controller.registeredExtensionPaths(), IsEmpty());
    }
    machine.processes.uninstall(plugInKit);
    EXPECT_FALSE(controller.enableFinderExtension());
}

TEST_F(FinderPermissionsTest, InstalledMeansInsideAnApplicationsFolder) {
    EXPECT_TRUE(controller.isInstalledInApplications("/Applications"));
    EXPECT_TRUE(controller.isInstalledInApplications(machine.disk.makeLink("link.app", machine.bundle.path)));
    EXPECT_FALSE(controller.isInstalledInApplications("/ApplicationsOld/A.app"));
}

TEST_F(FinderPermissionsTest, EnablingReplacesStaleRegistrationsAndDisablingRemovesOurs) {
    registry["/old/Extension.appex"] = true;
    permissions.enableExtension();
    EXPECT_THAT(registry, ElementsAre(Pair(embedded, true)));
    EXPECT_EQ(status(), ExtensionStatus::enabled);
    EXPECT_EQ(toolRunsWithin(1min), 0U);

    // The answer to this is overtaken.
    permissions.refreshExtensionStatusInBackground();
    machine.scheduler.runNext();
    permissions.revokeExtensionPermission();
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(registry, IsEmpty());
    EXPECT_EQ(status(), ExtensionStatus::notEnabled);
}

TEST_F(FinderPermissionsTest, ACopyThatIsNotInstalledLeavesTheInstalledOneRegistered) {
    registry = {{embedded, true}, {"/old/Extension.appex", true}};
    machine.bundle.path = machine.disk / "Parvex Pro.app";
    permissions.refreshExtensionStatus();
    EXPECT_EQ(status(), ExtensionStatus::unavailable);

    machine.disk.makeFolder(controller.embeddedFinderExtensionURL());
    permissions.updateRegistrationsInBackground();
    machine.scheduler.runUntilIdle();
    permissions.enableExtension();
    EXPECT_EQ(status(), ExtensionStatus::installRequired);
    EXPECT_THAT(registry, ElementsAre(Pair(embedded, true)));
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Install Parvex Pro to Applications"));
}

TEST_F(FinderPermissionsTest, TheExtensionPollEndsAfter30PassesOnSuccessOrWhenCancelled) {
    electionNeedsTheUser = true;
    permissions.enableExtension();
    permissions.enableExtension();
    EXPECT_EQ(toolRunsWithin(1s), 2U);
    EXPECT_EQ(toolRunsWithin(1min), 28U);

    permissions.enableExtension();
    permissions.cancelPolls();
    EXPECT_EQ(toolRunsWithin(1min), 0U);

    permissions.enableExtension();
    registry[embedded] = true;
    EXPECT_EQ(toolRunsWithin(1min), 1U);
    EXPECT_EQ(status(), ExtensionStatus::enabled);
}

TEST_F(FinderPermissionsTest, SettingsAddressesAreTriedInOrderAndSystemSettingsLast) {
    electionNeedsTheUser = true;
    machine.workspace.hasExtensionManagement = false;
    machine.workspace.opens = [](const Url& url) { return url.isFile(); };
    permissions.openFullDiskAccessSettings();
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Could Not Open Full Disk Access"));
    EXPECT_EQ(machine.scheduler.pendingTimerCount(), 0U);

    machine.workspace.installed.push_back({"/Settings.app", "com.apple.systempreferences"});
    permissions.enableExtension();
    EXPECT_THAT(machine.workspace.openedUrlTexts(),
                ElementsAre(EndsWith("security?Privacy_AllFiles"), EndsWith("?Privacy"),
                            EndsWith("extension?Privacy_AllFiles"), EndsWith("?ExtensionItems"),
                            EndsWith("ExtensionsPreferences"), EndsWith("?Privacy_Extensions"),
                            "file:///Settings.app/"));
}

TEST_F(FinderPermissionsTest, FullDiskAccessIsPolledForAMinuteUntilAFolderCanBeListed) {
    machine.disk.makeFolder(machine.folders.home / "Library/Mail");
    for (const auto& [wait, isNoticed] : {std::pair(59.5s, false), {58.5s, true}}) {
        machine.systemCalls.fail({.call = "openAt", .path = "Library/Mail", .code = EPERM});
        permissions.openFullDiskAccessSettings();
        machine.scheduler.advance(wait);
        machine.systemCalls.reset();
        machine.scheduler.advance(1s);
        EXPECT_EQ(permissions.fullDiskAccessStatus().get(), isNoticed);
    }
    EXPECT_EQ(lastLogLine(), "full disk access intent registered");
}

} // namespace
} // namespace parvex::finder
