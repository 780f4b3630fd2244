#include "ParvexPro/displays/tests/DisplayFixture.h"
#include "tests/support/LinuxWording.h"
#include "tests/support/LogFields.h"

#include <random>
#include <thread>

namespace parvex::displays {
namespace {

using enum platform::SystemEvent;
using test::HasFields;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

struct BlackoutTest : DisplayFixture {
    /// Mirroring switched on from the menu, the panel dark and the writes that took forgotten.
    void mirrorFromTheMenu() {
        launchAndSettle();
        controller->toggleBuiltInMirroring();
        scheduler.advance(10700ms);
        displayBacklight.writes.clear();
    }
};

TEST_F(BlackoutTest, MirroringFromTheMenuDarkensThePanelOnceTheLayoutHasSettled) {
    launchAndSettle();
    controller->toggleBuiltInMirroring();
    scheduler.advance(700ms);
    EXPECT_EQ(displayBacklight.level, 0.8F);
    scheduler.advance(10s);
    EXPECT_EQ(statusLines(), "Blackout active / built-in display is mirrored");
    EXPECT_THAT(displayBacklight.writes, testing::AllOf(SizeIs(7), testing::Each(0)));
}

TEST_F(BlackoutTest, WithoutABuiltInDisplayTheDisplaysThatShowAPictureAreCounted) {
    displays.disconnect(panel);
    displays.connect(3).isActive = false;
    launchAndSettle();
    EXPECT_EQ(statusLines(), "No built-in display found / online displays: 1");
}

TEST_F(BlackoutTest, SleepLightsThePanelAndWakeDarkensItAgainThoughItReturnsLateAndDrifts) {
    mirrorFromTheMenu();
    systemEvents.send(willSleep);
    EXPECT_EQ(statusLines(), "Built-in display restored / brightness 0.50; reason: Mac will sleep");
    displays.disconnect(panel);
    displayBacklight.level = 0.2F;
    systemEvents.send(didWake);
    scheduler.advance(1500ms);
    EXPECT_EQ(statusLines(), "No built-in display found / online displays: 1");
    displays.connect(panel);
    displays.setMirroring(panel, monitor);
    scheduler.advance(2500ms);
    displayBacklight.level = 0.05F;
    scheduler.advance(57s);
    // The restore before sleep; the floor, a kick and three passes; a kick for the drift and the remaining passes.
    EXPECT_THAT(displayBacklight.writes, ElementsAre(0.3F, 0.5F, 0.3F, 0.3F, 0, 0, 0, 0.3F, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(scheduler.pauses, ElementsAre(80ms, 180ms, 180ms));
    EXPECT_THAT(logged("wake summary"),
                ElementsAre("wake summary wakeID=1 generation=5 activeWakeRetryGeneration=5 result=blackedOut "
                            "reason=\"Mac woke from sleep\" elapsed=60.0s sawBuiltIn=true sawMirroring=true "
                            "floorWriteSucceeded=true kickAttempted=true kickSucceeded=true kickAttempts=2/6 "
                            "kickRearms=1 firstBlackoutElapsed=1.8s lastBrightness=0.0000 "
                            "lastBlackoutWriteSucceeded=true lastResult=blackedOut screenLocked=false onConsole=true"));
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
}

TEST_F(BlackoutTest, UnpluggingTheMonitorLightsThePanelAndLeavesNothingPending) {
    mirrorFromTheMenu();
    displays.disconnect(monitor);
    scheduler.advance(200ms);
    EXPECT_EQ(displayBacklight.level, 0.5F);
    EXPECT_FALSE(controller->isMirroringBuiltInToExternal());
    EXPECT_EQ(controller->status(), "Not mirroring; blackout inactive");
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
    controller->stop("quit");
    EXPECT_EQ(statusLines(), "Built-in display restored / brightness 0.50; reason: quit");
}

TEST_F(BlackoutTest, QuittingLightsThePanel) {
    mirrorFromTheMenu();
    controller->stop("quit");
    EXPECT_EQ(displayBacklight.level, 0.5F);
    EXPECT_EQ(statusLines(), "Built-in display restored / brightness 0.50; reason: quit");
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
}

void actAtRandom(Desk& desk, std::mt19937& random) {
    const auto plug = [&desk](DisplayId display) {
        if (desk.displays.info(display)) {
            desk.displays.disconnect(display);
        } else {
            desk.displays.connect(display);
        }
    };
    const std::vector<std::function<void()>> actions{
        [&] { plug(Desk::panel); },
        [&] { plug(Desk::monitor); },
        [&] { desk.displays.setMirroring(Desk::panel, Desk::monitor); },
        [&] { desk.displays.setMirroring(Desk::monitor, Desk::panel); },
        [&] { desk.displays.setMirroring(Desk::panel, std::nullopt); },
        [&] { desk.displays.setMirroring(Desk::monitor, std::nullopt); },
        [&] { desk.systemEvents.send(std::array{willSleep, screensDidSleep}[random() % 2]); },
        [&] { desk.systemEvents.send(std::array{didWake, screensDidWake}[random() % 2]); },
        [&] { desk.power.changeSource("Battery Power"); },
        [&] { desk.controller->setEnabled(random() % 4 != 0); },
        [&] { desk.controller->toggleBuiltInMirroring(); },
        [&] {
            desk.displays.configurationStatus = platform::displayStatus::failure;
            desk.controller->toggleBuiltInMirroring();
            desk.displays.configurationStatus = platform::displayStatus::success;
        },
    };
    actions[random() % actions.size()]();
    desk.scheduler.advance(std::array{0ms, 50ms, 200ms, 200ms, 1000ms, 9000ms}[random() % 6]);
}

TEST(Blackout, NeverLeavesTheUserInTheDark) {
    int darkRounds = 0;
    for (unsigned seed = 0; seed < 60; ++seed) {
        Desk desk;
        desk.scheduler.holdBackground(); // the log file is of no interest here
        desk.launch();
        std::mt19937 random(seed);
        for (int round = 0; round < 12; ++round) {
            for (auto steps = 1 + random() % 6; steps > 0; --steps) {
                actAtRandom(desk, random);
            }
            desk.scheduler.advance(70s);
            const DisplaySnapshot snapshot = desk.controller->builtInMirroringState();
            const bool isLit = desk.displayBacklight.level > 0.02F;
            darkRounds += isLit ? 0 : 1;
            ASSERT_TRUE(isLit || !snapshot.hasBuiltIn() || shouldBlackoutBuiltIn(snapshot)) << "seed " << seed;
            ASSERT_EQ(desk.scheduler.pendingTimerCount(), 0U) << "seed " << seed;
        }
        actAtRandom(desk, random);
        desk.controller->stop("quit");
        desk.scheduler.advance(70s);
        ASSERT_TRUE(desk.displayBacklight.level > 0.02F || !desk.displays.info(Desk::panel)) << "seed " << seed;
    }
    EXPECT_GT(darkRounds, 30);
}

TEST_F(BlackoutTest, OnlyTheLastAttemptLightsADisplayThatDoesNotMirror) {
    displayBacklight.level = 0.02F;
    launch();
    scheduler.advance(7900ms);
    EXPECT_EQ(statusLines(),
              "Waiting for mirrored display / built-in display is not mirroring yet; reason: app launch");
    EXPECT_THAT(displayBacklight.writes, IsEmpty());
    scheduler.advance(200ms);
    EXPECT_THAT(displayBacklight.writes, ElementsAre(0.3F, 0.5F));
}

TEST_F(BlackoutTest, DarkensTheSourceOfAMirrorSetUntilItIsSwitchedOff) {
    defaults.standard().set("enabled", "no");
    displays.setMirroring(monitor, panel);
    launchAndSettle();
    EXPECT_TRUE(controller->isBlackedOut());
    controller->setEnabled(false);
    EXPECT_EQ(displayBacklight.level, 0.5F);
    launchAndSettle();
    EXPECT_EQ(statusLines(), "Disabled / app launch");
    EXPECT_EQ(displayBacklight.level, 0.5F);
}

TEST_F(BlackoutTest, WakesJoinOrSupersedeACycleWhichSleepAndTheSwitchEnd) {
    launchMirrored();
    for (const auto event : {didWake, screensDidWake, didWake, screensDidSleep, screensDidWake}) {
        systemEvents.send(event);
        scheduler.advance(2s);
    }
    controller->setEnabled(true);
    scheduler.advance(2min);
    EXPECT_THAT(logged("wake start"), SizeIs(3));
    EXPECT_THAT(logged("wake summary"),
                ElementsAre(HasFields({{"result", "supersededByFreshWake"}}), HasFields({{"result", "canceled"}}),
                            HasFields({{"result", "interruptedByStandardApply"}})));
}

TEST_F(BlackoutTest, KicksAgainWhenThePanelReturnsAndNeverASeventhTime) {
    launchMirrored();
    systemEvents.send(didWake);
    for (int time = 0; time < 8; ++time) {
        scheduler.advance(500ms);
        displays.disconnect(panel);
        scheduler.advance(500ms);
        displays.connect(panel);
        displays.setMirroring(panel, monitor);
    }
    scheduler.advance(1min);
    EXPECT_THAT(logged("brightness zero-refresh kick"), SizeIs(6));
    EXPECT_THAT(logged("wake summary"), ElementsAre(HasFields({{"kickAttempts", "6/6"}, {"kickRearms", "5"}})));
}

TEST_F(BlackoutTest, FailuresShowAndLeaveTheStateAsItWas) {
    launchMirrored();
    failBacklightWrites();
    systemEvents.send(willSleep);
    EXPECT_EQ(statusLines(), "Failed to restore built-in display / reason: Mac will sleep");
    EXPECT_TRUE(controller->isBlackedOut());

    displayBacklight.level = 0.8F;
    systemEvents.send(didWake);
    scheduler.advance(61s);
    EXPECT_EQ(statusLines(), "Failed to set built-in brightness / reason: Mac woke from sleep");
    EXPECT_THAT(logged("retry attempt result"), SizeIs(11));
    EXPECT_THAT(scheduler.pauses, IsEmpty());

    displayBacklight.supported = {};
    launchAndSettle();
    EXPECT_EQ(controller->status(), "DisplayServices brightness API unavailable");
}

TEST_F(BlackoutTest, ReasonsAreShownInTheWordsOfThisDesktop) {
    const test::ShippedEnglishTable words(*this);
    launchAndSettle();
    systemEvents.send(didWake);
    scheduler.advance(2s);
    EXPECT_EQ(statusLines(),
              "Waiting for mirrored display / built-in display is not mirroring yet; reason: Computer woke from sleep");

    displays.setMirroring(panel, monitor);
    scheduler.advance(1min);
    systemEvents.send(willSleep);
    EXPECT_EQ(statusLines(), "Built-in display restored / brightness 0.50; reason: Computer will sleep");
    failBacklightWrites();
    systemEvents.send(didWake);
    scheduler.advance(1min);
    EXPECT_EQ(statusLines(), "Failed to set built-in brightness / reason: Computer woke from sleep");

    controller->setEnabled(false);
    systemEvents.send(didWake);
    scheduler.advance(1min);
    EXPECT_EQ(statusLines(), "Disabled / Computer woke from sleep");
}

TEST_F(BlackoutTest, ABurstFromAnotherThreadIsHandledOnce) {
    launchAndSettle();
    std::jthread([this] {
        for (platform::DisplayChanges flags = 1; flags <= 10; ++flags) {
            displays.sendReconfiguration(flags);
        }
    }).join();
    scheduler.advance(140ms);
    EXPECT_THAT(logged("display reconfiguration debounce"), IsEmpty());
    scheduler.advance(1s);
    EXPECT_THAT(
        logged("display reconfiguration debounce"),
        ElementsAre(HasFields({{"callbackCount", "10"}, {"lastFlags", "raw=10"}, {"names", "[moved,setMode]"}})));
}

TEST_F(BlackoutTest, AChangeOfPowerSourceLooksThreeTimes) {
    launchMirrored();
    power.changeSource("Battery Power");
    scheduler.advance(1s);
    EXPECT_THAT(logged("safety restore skipped"), SizeIs(2));
    displays.infos[panel].mirrors.reset();
    displays.infos[panel].isInMirrorSet = false;
    scheduler.advance(1s);
    EXPECT_EQ(controller->detailStatus(), "brightness 0.50; reason: power source changed delayed 1.5s");
}

TEST_F(BlackoutTest, UnmirroringLightsTheDisplayCarriesTheCursorOverAndLocksTheSwitch) {
    launchMirrored();
    displays.pointer = Point{5000, 540};
    controller->toggleBuiltInMirroring();
    controller->toggleBuiltInMirroring();
    EXPECT_EQ(statusLines(), "Mirroring disabled / built-in display is no longer mirrored");
    EXPECT_EQ(displayBacklight.level, 0.5F);
    EXPECT_EQ(displays.pointer, (Point{3839, 540}));
    EXPECT_THAT(logged("mirror toggle ignored"), SizeIs(1));
    scheduler.advance(500ms);
    EXPECT_EQ(controller->status(), "Display layout changing");
    scheduler.advance(500ms);
    EXPECT_EQ(controller->status(), "Not mirroring; blackout inactive");
}

TEST_F(BlackoutTest, RemembersTheWishToMirrorAndTheDisplay) {
    launchAndSettle();
    displays.configurationStatus = 1001;
    controller->toggleBuiltInMirroring();
    EXPECT_EQ(statusLines(), "Failed to enable mirroring / CoreGraphics error 1001");
    EXPECT_EQ(defaults.standard().storedBool("desiredBuiltInMirroringEnabled"), std::nullopt);
    displays.configurationStatus = 0;
    controller->toggleBuiltInMirroring();

    displays.connect(3);
    displays.connect(monitor);
    launch();
    EXPECT_EQ(displays.infos[panel].mirrors, monitor);
    displays.disconnect(monitor);
    launch();
    EXPECT_EQ(controller->detailStatus(),
              "built-in display mirrors first connected external display (stored display is unavailable)");
}

TEST_F(BlackoutTest, DiagnosticsReachTheLogOfTheBugReport) {
    launchMirrored();
    controller->logManualDiagnostics("bug report email");
    EXPECT_THAT(logged("manual diagnostics"), SizeIs(4));
    EXPECT_THAT(systemLog.messages(), testing::Each("<private>"));
    EXPECT_THAT(diagnosticLog.recentLines(1s),
                testing::Contains(testing::AllOf(HasSubstr(" manual diagnostics wakeID=nil "),
                                                 HasFields({{"reason", "\"bug report email\""},
                                                            {"enabled", "true"},
                                                            {"isBlackedOut", "true"},
                                                            {"retryGeneration", "1"}}))));
}

TEST_F(BlackoutTest, StartAtLoginShowsWhatTheSystemSays) {
    launchAndSettle();
    loginItem.statusOnceRegistered = platform::ServiceStatus::requiresApproval;
    controller->systemActions().setStartAtLogin(true);
    controller->systemActions().setStartAtLogin(true);
    EXPECT_EQ(controller->status(), "Start at Login needs approval");
    launchAndSettle();
    loginItem.unregisterFailure = "not\nnow";
    controller->systemActions().setStartAtLogin(false);
    EXPECT_EQ(statusLines(), "Failed to update Start at Login / not now");
    EXPECT_TRUE(controller->startAtLogin());
    EXPECT_EQ(loginItem.registerCount, 1);
}

TEST_F(BlackoutTest, AppearanceClaimsOnlyWhatOpened) {
    launchAndSettle();
    workspace.opens = [](const Url& url) { return url.isFile(); };
    controller->systemActions().openAppearanceSettings();
    EXPECT_EQ(controller->status(), "System Settings opened");
    workspace.opens = [](const Url&) { return false; };
    controller->systemActions().openAppearanceSettings();
    EXPECT_EQ(controller->status(), "Could not open System Settings");
}

} // namespace
} // namespace parvex::displays
