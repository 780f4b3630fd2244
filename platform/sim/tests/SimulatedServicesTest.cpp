#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

class SimulatedServicesTest : public testing::Test, public test::SimulatedMachine {};

TEST_F(SimulatedServicesTest, AlertsFollowTheScriptAndThenGetEscape) {
    const Alert alert{.title = "Name", .buttons = {"Save", "Skip", "Cancel"}, .fields = {{}, {.text = "kept"}}};
    dialogs.willPress("Skip", {"typed"});
    const AlertAnswer answer = dialogs.run(alert);
    EXPECT_EQ(answer.button, 1);
    EXPECT_THAT(answer.fields, testing::ElementsAre("typed", "kept"));
    EXPECT_EQ(dialogs.run(alert).button, 2);

    dialogs.willPress("Delete");
    EXPECT_THROW(dialogs.run(alert), std::logic_error);
}

TEST_F(SimulatedServicesTest, AnAlertThatWasWithdrawnIgnoresALateClick) {
    dialogs.willAnswer([&](ShownAlert& shown) {
        scheduler.advance(15s);
        EXPECT_EQ(shown.alert.message, "Too late");
        shown.pressReturn();
    });
    const AlertAnswer answer = dialogs.run({}, [&](RunningAlert& alert) {
        return scheduler.every(15s, [&alert] {
            alert.setMessage("Too late");
            alert.dismiss();
        });
    });
    EXPECT_EQ(answer.button, std::nullopt);
    EXPECT_EQ(scheduler.pendingTimerCount(), 0);
}

TEST_F(SimulatedServicesTest, TheSavePanelAddsAMissingExtension) {
    dialogs.willSave("/a/Taxes");
    EXPECT_EQ(dialogs.chooseToSave({.allowedExtensions = {"safe"}}), "/a/Taxes.safe");
    EXPECT_EQ(dialogs.chooseToSave({}), std::nullopt);
}

TEST_F(SimulatedServicesTest, OnlyInstalledToolsLaunchAndTheirOutputIsCapped) {
    processes.install("/bin/tool", SimulatedProcesses::exited(3, "out", "error"));
    const auto result = processes.run({.executable = "/bin/tool", .captureLimit = 5, .mergesErrorIntoOutput = true});
    EXPECT_EQ(result.output.bytes, "outer");
    EXPECT_TRUE(result.output.wasTruncated);
    EXPECT_THROW(processes.launchDetached("/bin/other", {}), LaunchError);
}

TEST_F(SimulatedServicesTest, TheKeychainNeverReplacesByAddingAndSaysWhenItIsLocked) {
    const KeychainItem item{"service", "account"};
    EXPECT_EQ(keychain.update(item, asBytes("none")), KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain.add(item, asBytes("first")), KeychainStatus::success);
    EXPECT_EQ(keychain.add(item, asBytes("second")), KeychainStatus::duplicateItem);
    keychain.failAll(KeychainStatus::locked);
    EXPECT_EQ(keychain.remove(item), KeychainStatus::locked);
    keychain.recover();
    EXPECT_EQ(asText(keychain.read(item).secret.view()), "first");
}

TEST_F(SimulatedServicesTest, TheProgramsKeychainAnswersInTheBackgroundWhileTheMainQueueGoesOn) {
    const KeychainItem item{"service", "account"};
    Keychain& programs = services().keychain;
    const std::vector<std::function<void()>> calls{
        [&] { EXPECT_EQ(programs.add(item, asBytes("first")), KeychainStatus::success); },
        [&] { EXPECT_EQ(asText(programs.read(item).secret.view()), "first"); },
        [&] { EXPECT_EQ(programs.update(item, asBytes("second")), KeychainStatus::success); },
        [&] { EXPECT_EQ(programs.remove(item), KeychainStatus::success); },
    };
    for (const auto& call : calls) {
        keychain.holdAnswers(scheduler);
        std::size_t waitingWhenTheTimerFired = 0;
        const Timer timer = scheduler.after(30s, [&] {
            waitingWhenTheTimerFired = keychain.waitingCount();
            keychain.releaseAnswers();
        });
        call();
        EXPECT_EQ(waitingWhenTheTimerFired, 1U);
    }
    EXPECT_EQ(keychain.heldOnMainQueue, 0U);
    EXPECT_TRUE(keychain.items.empty());
}

} // namespace
} // namespace parvex::platform
