#include "ParvexPro/wifi/tests/RoamFixture.h"
#include "tests/support/LogFields.h"

namespace parvex::wifi {

namespace {

using test::HasFields;
using namespace testing;
using Authorization = platform::LocationAuthorization;

class RefreshTest : public RoamFixture {
protected:
    void refresh(Scan scan) {
        roam->refresh("test", scan);
        scheduler.runUntilIdle();
    }

    void openMenu() {
        roam->menuWillOpen();
        scheduler.runUntilIdle();
    }
};

TEST_F(RefreshTest, StoredSettingsAreGatedNormalizedAndWrittenBack) {
    const std::pair<Value, int> thresholds[] = {{-95, -90}, {-60, -65}, {-71, -71}, {"-70", -75}, {INT64_MIN, -90}};
    for (const auto& [stored, expected] : thresholds) {
        defaults.standard().set(key("weakRSSIThreshold"), stored);
        defaults.standard().set(key("autoNudgeEnabled"), true);
        EXPECT_FALSE(launch().settings().autoNudgeEnabled) << "the user never turned it on";
        EXPECT_EQ(defaults.standard().storedBool(key("autoNudgeEnabled")), false);
        EXPECT_EQ(defaults.standard().get<std::int64_t>(key("weakRSSIThreshold")), expected);
    }
    EXPECT_EQ(location.servicesQueryCount, 0);

    roam->setAutoSwitchEnabled(true);
    roam->setWeakSignalThresholdPercent(60);
    roam->setWeakSignalThresholdPercent(15);
    scheduler.advance(0.75s);
    EXPECT_THAT(logged("auto switch threshold"),
                ElementsAre("auto switch threshold changed percent=20 thresholdRSSI=-90"));
    EXPECT_EQ(launch().settings(), (WiFiRoamSettings{.autoNudgeEnabled = true, .weakRSSIThreshold = -90}));
}

TEST_F(RefreshTest, PermissionNeededDoesNotOutliveThePermission) {
    launch();
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "Permission needed");
    refresh(Scan::none);
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "Checking...");

    wifiRadio.onAir.resize(1);
    refresh(Scan::now);
    refresh(Scan::none);
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "N/A") << "a settled word stays";
}

TEST_F(RefreshTest, TheMenuScansOnlyForAMissingOrStaleAlternativeAndNeverRetries) {
    defaults.standard().set(key("verboseDiagnostics"), true);
    launch();
    refresh(Scan::none);
    wifiRadio.emptyScansLeft = 1;
    openMenu();
    EXPECT_EQ(wifiRadio.scanCount, 1);
    advanceTo(10s);
    openMenu();
    EXPECT_THAT(
        logged("scan skipped"),
        ElementsAre(HasFields({{"cause", "cooldown"}, {"throttleRemaining", "50s"}, {"requiredInterval", "60s"}})));

    advanceTo(60s);
    openMenu();
    advanceTo(359s);
    openMenu();
    EXPECT_EQ(wifiRadio.scanCount, 2);
    advanceTo(360s);
    openMenu();
    EXPECT_THAT(logged("menu opened requesting").back(), HasFields({{"cause", "alternative-stale"}, {"age", "300s"}}));
    EXPECT_EQ(wifiRadio.scanCount, 3);
}

TEST_F(RefreshTest, EveryWayOfNotScanningHasItsWord) {
    launch();
    wifiRadio.emptyScansLeft = 1;
    wifiRadio.scanFailure.emplace("test", 1, "Busy\nnow");
    refresh(Scan::now);
    EXPECT_THAT(scheduler.pauses, ElementsAre(3s));
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "Scan unavailable");
    EXPECT_EQ(roam->lastEventDescription(), "Wi-Fi scan unavailable: Busy now");
    EXPECT_THAT(logged("snapshot applied").back(), HasFields({{"scanNetworks", "0"}, {"scanAttempts", "2"}}));

    wifiRadio.profiles = {{"Home", true}, {"Office", false, true}, {""}};
    refresh(Scan::now);
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "N/A");

    wifiRadio.hasInterface = false;
    refresh(Scan::now);
    EXPECT_EQ(roam->status().bestSwitchCandidateDetail, "Unavailable");
    EXPECT_EQ(roam->lastEventDescription(), "No Wi-Fi interface found");
    EXPECT_EQ(wifiRadio.scanCount, 2);
    EXPECT_FALSE(roam->isScanning());
}

TEST_F(RefreshTest, AlternativesSurviveAMoveThatTheSystemMade) {
    wifiRadio.onAir.push_back({"Office", "bb:02", -70});
    launch();
    refresh(Scan::now);
    wifiRadio.joinedBssid = "bb:02";
    refresh(Scan::none);
    EXPECT_THAT(roam->status().trackedNetworks,
                ElementsAre(Field(&WiFiRoamCandidate::bssid, home), Field(&WiFiRoamCandidate::bssid, office)));
    EXPECT_EQ(roam->status().bestSwitchCandidate.value().bssid, home);
}

TEST_F(RefreshTest, AScanThatEndsAfterTheControllerAndTheLogHarmsNothing) {
    launch();
    wifiRadio.emptyScansLeft = 1;
    scheduler.holdBackground();
    roam->refresh("test", Scan::now);
    roam->refresh("again", Scan::now);
    roam.reset();
    diagnosticLog.reset();
    scheduler.releaseBackground();
    scheduler.runUntilIdle();
    EXPECT_THAT(logged("scan empty retry completed"), SizeIs(1));
    EXPECT_EQ(wifiRadio.scanCount, 2) << "the second refresh found a scan running";
}

TEST_F(RefreshTest, ThePromptStopsAfterThirtySecondsOrAtItsFirstAnswer) {
    location.authorization = Authorization::notDetermined;
    LocationPermission& permission = launch().permission();
    permission.requestLocationPermission();
    advanceTo(20s);
    permission.requestLocationPermission();
    advanceTo(49s);
    EXPECT_EQ(location.runningRequestCount, 1);
    advanceTo(50s);
    EXPECT_EQ(location.runningRequestCount, 0);

    permission.requestLocationPermission();
    location.endUpdate();
    scheduler.runUntilIdle();
    EXPECT_EQ(location.runningRequestCount, 0);

    permission.requestLocationPermission();
    location.decide(Authorization::denied);
    scheduler.runUntilIdle();
    permission.requestLocationPermission();
    EXPECT_EQ(location.runningRequestCount, 0);
    EXPECT_THAT(logged("location permission request"),
                ElementsAre("location permission request skipped status=denied"));
}

TEST_F(RefreshTest, LocationServicesAreAskedAtMostEveryTwoSeconds) {
    location.authorization = Authorization::denied;
    launch();
    refresh(Scan::none);
    location.authorization = Authorization::authorizedAlways;
    location.areServicesEnabled = false;
    advanceTo(1s);
    refresh(Scan::none);
    EXPECT_EQ(roam->status().ssid, "Home");
    advanceTo(2s);
    refresh(Scan::none);
    EXPECT_EQ(roam->status().detail, "Location Services are off; Wi-Fi details are limited");
}

} // namespace

} // namespace parvex::wifi
