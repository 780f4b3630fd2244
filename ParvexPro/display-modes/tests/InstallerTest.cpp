#include "ParvexPro/display-modes/CustomHiDPIForm.h"
#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstaller.h"
#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "ParvexPro/display-modes/tests/Desk.h"
#include "libs/foundation/Json.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using platform::DaemonConnectionError;
using platform::DaemonReply;
using testing::ElementsAre;
using testing::HasSubstr;

struct Installing {
    Installing() {
        machine.displayConfigConnection.daemon = [](const auto& request) {
            test::writeFile(request.path, asText(request.propertyListData));
            return DaemonReply{.success = true};
        };
    }

    bool install(std::int64_t width = 2560) {
        return installer.installPreset({{.logicalWidth = width, .logicalHeight = 1440}}, display).didAddSize;
    }
    std::string refusal() {
        return test::thrown<InstallerError>([&] { install(); }).what();
    }

    test::SimulatedMachine machine;
    platform::Logger log{machine.systemLog, "test", "test"};
    ParvexProDisplayConfigHelperWriter writer{machine.displayConfigDaemon, machine.displayConfigConnection, log};
    ParvexProHiDPIPresetInstaller installer{
        machine.files, machine.scheduler.clock(), machine.bundle, machine.folders, writer, log};
    ParvexProDisplayResolutionDisplay display{
        .displayID = studio, .vendorID = 0xa, .productID = 0xb, .stableKey = "(a b)"};
    Path root = machine.folders.applicationSupport / "ParvexPro/DisplayResolutionPresets";
    Path manifest = root / "Manifests/a-b.json";
    Path overrideFile = machine.folders.displayOverrides / "DisplayVendorID-a/DisplayProductID-b";
};

class InstallerTest : public testing::Test, protected Installing {};

TEST_F(InstallerTest, BacksUpBothFilesBeforeEachChange) {
    EXPECT_TRUE(install());
    const std::string firstManifest = test::readFile(manifest);
    const std::string firstOverride = test::readFile(overrideFile);
    machine.files.setPermissions(manifest, 0664);
    EXPECT_FALSE(install());
    EXPECT_EQ(machine.disk.permissions(manifest), 0664);
    EXPECT_TRUE(machine.systemLog.contains("success displayID=2 added=[] existing=[5120x2880] backupCreated=true"));
    EXPECT_EQ(installer.removeInstalledPresets(display), 1);
    EXPECT_EQ(installer.removeInstalledPresets(display), 0);

    for (const Path stamp : {"2026-03-01T09-30-00.000Z/before-install", "2026-03-01T09-30-00.000Z/before-remove"}) {
        EXPECT_EQ(test::readFile(root / "Backups" / stamp / "a-b.json"), firstManifest);
        EXPECT_EQ(test::readFile(root / "SystemOverrideBackups" / stamp / "DisplayVendorID-a/DisplayProductID-b"),
                  firstOverride);
    }
}

TEST_F(InstallerTest, RefusesUnsafeFilesBeforeAskingTheDaemon) {
    const auto expectRefused = [&](const Path& item, const std::string& words) {
        EXPECT_THAT(refusal(), HasSubstr(words));
        machine.disk.remove(item);
    };
    expectRefused(machine.disk.makeLink(root / "Manifests", "/"), "storage path contains a symbolic link at /");
    expectRefused(machine.disk.makeFifo(manifest), "manifest path is not a regular file");
    expectRefused(machine.disk.makeFolder(manifest), "manifest path is a directory");
    expectRefused(machine.disk.write(manifest, std::string(1'048'577, ' ')), "manifest is too large");
    expectRefused(machine.disk.makeLink(overrideFile, "gone"), "override path contains a symbolic link");
    expectRefused(machine.disk.makeFifo(overrideFile), "override is not a regular file");
    expectRefused(machine.disk.write(overrideFile, std::string(8'388'609, ' ')), "override is too large");
    EXPECT_THAT(machine.displayConfigConnection.requests, testing::IsEmpty());
}

TEST_F(InstallerTest, MakesNoFolderThroughALinkSlippedInAfterItsCheck) {
    const Path elsewhere = machine.disk.makeFolder("elsewhere");
    const Path above = parentFolder(root);
    machine.disk.makeFolder(parentFolder(above));
    machine.systemCalls.fail({.call = "makeFolderAt", .path = above.string(), .code = 0, .times = 1, .action = [&] {
                                  machine.disk.makeLink(above, elsewhere);
                              }});
    EXPECT_THAT(refusal(), HasSubstr("storage path contains a symbolic link at " + above.string()));
    EXPECT_THAT(machine.disk.list(elsewhere), testing::IsEmpty());
}

TEST(InstallerFailureTest, KeepsTheRecordAndNeverDeniesAChangeThatWasMade) {
    test::forEveryFailure([](test::FailingRun& run) {
        Installing setup;
        setup.install();
        const std::string former = test::readFile(setup.manifest);
        std::string suggestion;
        run.attempt(setup.machine.systemCalls, [&] {
            try {
                setup.install(3000);
            } catch (const Error& error) {
                suggestion = error.recoverySuggestion().value_or("No display changes");
            }
        });
        if (suggestion.empty()) {
            EXPECT_EQ(setup.installer.loadManifest(setup.display)->addedScaledResolutions.size(), 2);
        } else {
            EXPECT_EQ(test::readFile(setup.manifest), former);
            EXPECT_EQ(suggestion.starts_with("No display changes"),
                      setup.machine.displayConfigConnection.requests.size() == 1);
        }
    });
}

TEST_F(InstallerTest, MergesLegacyManifestsAndLeavesTheUnreadable) {
    for (const int side : {4, 2}) {
        const HiDPIPresetManifest legacy{.addedScaledResolutions = {{side, side}}, .createdAt = Date(Seconds(side))};
        machine.disk.write(root / fmt::format("Manifests/a-b-name-{}.json", 9 - side),
                           asText(json::encode(legacy, {.dates = json::Dates::iso8601})));
    }
    machine.disk.write(root / "Manifests/a-b-name-0.json", "damaged");
    const auto merged = installer.loadManifest(display).value();
    EXPECT_EQ(merged.createdAt, Date(2s));
    EXPECT_EQ(merged.installDate({4, 4}), Date(4s));
    EXPECT_THAT(machine.disk.list(root / "Manifests"), ElementsAre("a-b-name-0.json", "a-b.json"));

    machine.disk.remove(manifest);
    EXPECT_EQ(installer.loadManifest(display), std::nullopt);
    EXPECT_EQ(test::readFile(manifest), "damaged");
}

TEST_F(InstallerTest, RegistersAgainOnlyForADaemonThatCannotBeReached) {
    auto& service = machine.displayConfigDaemon;
    auto& connection = machine.displayConfigConnection;
    service.registerFailure = "denied";
    EXPECT_EQ(refusal(), "Could not register the display configuration helper: denied");
    service.failureKind = platform::ServiceError::Case::notPermitted;
    EXPECT_THAT(refusal(), HasSubstr("needs approval"));
    service.registerFailure.reset();

    connection.daemon = [](const auto&) { return DaemonReply{false, "No.\n\nNever."}; };
    EXPECT_EQ(refusal(), "No. Never.");
    EXPECT_EQ(connection.requests.size(), 1);

    connection.daemon = [](const auto&) -> DaemonReply {
        throw DaemonConnectionError(DaemonConnectionError::Case::timedOut, "late");
    };
    EXPECT_EQ(refusal(), "Timed out waiting for the display configuration helper.");
    EXPECT_EQ(connection.requests.size(), 3);
    EXPECT_EQ(service.unregisterCount, 1);
    EXPECT_EQ(installer.loadManifest(display), std::nullopt);
}

TEST(CustomHiDPIFormTest, LinksItsSidesAndSaysWhatIsWrong) {
    CustomHiDPIForm form;
    form.setHeightText("1200");
    EXPECT_EQ(form.customHiDPIWidthText(), "2133");
    form.setAspectRatio(DisplayAspectRatio(2, 1));
    EXPECT_EQ(form.customHiDPIHeightText(), "1067");
    form.setAspectRatio(std::nullopt);
    form.setWidthText(" 9000 ");
    EXPECT_EQ(form.status(PresetStanding{}).backing, "Backing: 18000x2134");
    EXPECT_EQ(form.status(PresetStanding{}).text, "That backing mode is too large to write safely.");
    for (const char* input : {"+256", "25.0", "25600", "0", ""}) {
        form.setWidthText(input);
        EXPECT_EQ(form.status(PresetStanding{}).text, "Use positive whole numbers for width and height.") << input;
    }
}

} // namespace
} // namespace parvex::displays
