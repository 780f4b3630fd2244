#include "ParvexPro/wifi/tests/RoamFixture.h"
#include "tests/support/LogFields.h"

namespace parvex::wifi {

namespace {

using test::HasFields;
using namespace testing;
using AutoSwitchTest = RoamFixture;

TEST_F(AutoSwitchTest, AWalkToAnotherAccessPointSwitchesOnceAfterTwoScansAgree) {
    launchSwitching();
    advanceTo(14s);
    EXPECT_EQ(wifiRadio.scanCount, 0) << "the first scan waits for the login to pass";
    advanceTo(101s);
    EXPECT_EQ(wifiRadio.scanCount, 1);

    // A huge drop, seen at 105 s, is scanned for 10 s later; the weak signal is scanned again 180 s after that.
    setSignal(home, -80);
    setSignal(office, -55);
    advanceTo(115s);
    EXPECT_THAT(
        logged("signal drop pending started"),
        ElementsAre(
            "signal drop pending started bssid=\"aa:01\" current=40% baseline=100% previous=100% baselineDrop=60% "
            "previousDrop=60% threshold=60% required=10s"));
    EXPECT_THAT(logged("auto switch candidate started"),
                ElementsAre("auto switch candidate started currentSSID=\"Home\" currentRSSI=-80 targetSSID=\"Office\" "
                            "targetBSSID=\"bb:01\" targetRSSI=-55 delta=25 reason=\"auto monitor signal drop\""));
    advanceTo(294s);
    EXPECT_EQ(wifiRadio.scanCount, 2);
    EXPECT_THAT(logged("signal drop ignored cooldown"), ElementsAre(HasFields({{"remaining", "115s"}})));
    EXPECT_THAT(wifiRadio.associations, IsEmpty());

    advanceTo(295s);
    EXPECT_THAT(wifiRadio.associations, ElementsAre(office));
    EXPECT_EQ(wifiRadio.scanCount, 4);
    EXPECT_EQ(roam->status().ssid, "Office");
    EXPECT_EQ(roam->status().bestSwitchCandidate.value().bssid, home) << "the way back is offered before any scan";

    advanceTo(1190s);
    EXPECT_EQ(wifiRadio.scanCount, 5);
    EXPECT_THAT(logged("scan started").back(), HasSubstr("switch completed settled"));
    EXPECT_THAT(logged("recently-left candidate cleared"), SizeIs(1));
    EXPECT_THAT(wifiRadio.associations, SizeIs(1));
    EXPECT_THAT(diagnosticLog->recentLines(1h),
                Contains(HasSubstr(" wifi switch completed reason=\"auto switch\" success=true")));
    EXPECT_THAT(systemLog.messages(), Each("<private>"));
}

TEST_F(AutoSwitchTest, TwoSimilarWeakNetworksNeverFlap) {
    launchSwitching();
    for (int minute = 0; minute < 120; ++minute) {
        setSignal(home, minute % 2 == 0 ? -87 : -76);
        setSignal(office, minute % 2 == 0 ? -76 : -87);
        scheduler.advance(1min);
    }
    EXPECT_GT(wifiRadio.scanCount, 30);
    EXPECT_THAT(wifiRadio.associations, IsEmpty());
}

TEST_F(AutoSwitchTest, AFailedJoinIsLeftAsideUntilItExpires) {
    setSignal(home, -80);
    setSignal(office, -55);
    wifiRadio.associationFailure.emplace("test", 7, "Refused");
    launchSwitching();
    advanceTo(195s);
    EXPECT_THAT(logged("switch completed"),
                ElementsAre(HasSubstr("detail=\"Could not join Office; ignoring it temporarily\"")));
    EXPECT_EQ(wifiRadio.joinedBssid, home);

    advanceTo(794s);
    EXPECT_EQ(roam->status().bestSwitchCandidate, std::nullopt);
    EXPECT_THAT(logged("candidate retry restored"), IsEmpty());
    wifiRadio.associationFailure.reset();
    advanceTo(1095s);
    EXPECT_THAT(logged("candidate retry restored"),
                ElementsAre("candidate retry restored key=\"bb:01\" originalReason=\"auto switch\""));
    EXPECT_THAT(wifiRadio.associations, ElementsAre(office, office));
    EXPECT_EQ(wifiRadio.joinedBssid, office);
}

TEST_F(AutoSwitchTest, WithinOneNetworkAFailedJoinHandsTheChoiceToTheSystem) {
    setSignal(home, -80);
    wifiRadio.onAir.push_back({"Home", "aa:02", -50});
    wifiRadio.associationFailure.emplace("test", 7, "Refused");
    launchSwitching();
    advanceTo(195s);
    EXPECT_EQ(wifiRadio.joinedBssid, std::nullopt);
    EXPECT_THAT(logged("switch completed"),
                ElementsAre(HasSubstr("success=true detail=\"Disconnected from Home; macOS will reconnect\"")));
    EXPECT_THAT(logged("candidate ignored"), IsEmpty());
    EXPECT_EQ(roam->status().bestSwitchCandidate.value().bssid, home);
}

TEST_F(AutoSwitchTest, ADropThatRecoversCostsNoScanAndOneThatDeepensIsHurried) {
    launchSwitching();
    setSignal(home, -58);
    advanceTo(101s);
    setSignal(home, -72);
    advanceTo(111s);
    EXPECT_THAT(logged("signal drop pending started"), ElementsAre(HasFields({{"required", "20s"}})));
    setSignal(home, -60);
    advanceTo(201s);
    EXPECT_EQ(wifiRadio.scanCount, 1);

    setSignal(home, -73);
    advanceTo(211s);
    setSignal(home, -78);
    advanceTo(215s);
    EXPECT_THAT(logged("signal drop pending upgraded"), ElementsAre(HasFields({{"drop", "36%"}, {"required", "10s"}})));
    EXPECT_EQ(wifiRadio.scanCount, 2);
}

TEST_F(AutoSwitchTest, AnEmptyScanDecidesNothing) {
    setSignal(home, -80);
    setSignal(office, -55);
    launchSwitching();
    advanceTo(100s);
    wifiRadio.emptyScansLeft = 2;
    advanceTo(200s);
    EXPECT_THAT(logged("auto switch skipped"), SizeIs(1));
    EXPECT_THAT(wifiRadio.associations, IsEmpty());
    EXPECT_EQ(roam->status().bestSwitchCandidate.value().bssid, office);
}

TEST_F(AutoSwitchTest, TheMonitorRunsOnlyWhileSwitchingIsOnAndPermitted) {
    launchSwitching();
    EXPECT_EQ(scheduler.pendingTimerCount(), 1U);
    location.decide(platform::LocationAuthorization::denied);
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
    EXPECT_EQ(roam->status().detail, "Location permission denied for Wi-Fi details");

    location.decide(platform::LocationAuthorization::authorizedAlways);
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingTimerCount(), 1U);
    EXPECT_EQ(wifiRadio.scanCount, 1);
    roam->setAutoSwitchEnabled(false);
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
}

TEST(AutoSwitchDecision, NeedsAWeakSignalAClearlyStrongerTargetAndTime) {
    using enum AutoSwitchDecision::Step;
    const Date now{1000s};
    const struct {
        std::optional<int> current;
        int target;
        std::optional<PendingCandidate> pending;
        AutoSwitchDecision::Step step;
    } cases[] = {
        {std::nullopt, -50, {}, reset},
        {-74, -50, {}, reset},
        {-75, -64, {}, reset},
        {-75, -63, {}, startWatching},
        {-75, -63, {{"Office|other", now - 1h}}, startWatching},
        {-75, -63, {{"Office|b", now - 14s}}, keepWatching},
        {-75, -63, {{"Office|b", now - 15s}}, switchNow},
    };
    for (const auto& [current, target, pending, step] : cases) {
        const WiFiStatusModel status{.ssid = "Home", .rssi = current, .bestSwitchCandidate = {{"Office", "b", target}}};
        EXPECT_EQ(decideAutoSwitch({.autoNudgeEnabled = true}, status, pending, now).step, step)
            << current.value_or(0) << target;
        EXPECT_EQ(decideAutoSwitch({}, status, pending, now).step, none);
    }
}

} // namespace

} // namespace parvex::wifi
