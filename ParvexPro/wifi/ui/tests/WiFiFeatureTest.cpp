#include "ParvexPro/wifi/ui/WiFiFeature.h"

#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QAccessible>

namespace parvex::wifi {

namespace {

using namespace testing;
using Authorization = platform::LocationAuthorization;

class WiFiFeatureTest : public Test, public test::SimulatedMachine {
protected:
    WiFiFeatureTest() {
        const platform::WiFiChannel channel{36, platform::WiFiChannel::Band::ghz5};
        wifiRadio.profiles = {{"Home & Garden"}, {"Office"}};
        wifiRadio.onAir = {{"Home & Garden", "a4:2b:8c:11:22:33", -69, channel}, {"Office", "bb:01", -60}};
        wifiRadio.joinedBssid = "a4:2b:8c:11:22:33";
        shell.feature = &feature;
        feature.start();
    }

    void openMenu() {
        feature.menuWillOpen();
        scheduler.advance(0.1s);
    }

    test::RecordingShell shell{*this};
    WiFiFeature feature{services(), shell};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
    QMenu& rows = test::submenu(*menu, "Wi-Fi");
};

TEST_F(WiFiFeatureTest, TheFirstOpeningShowsTheNetworkAndTheNextItsAlternative) {
    // With switching off, the permission is first learnt as this opening refreshes, too late for it to scan.
    openMenu();
    EXPECT_THAT(test::menuTitles(rows),
                ElementsAre("Current Network", "Home & Garden (a4:2b:8c:11:22:33, 62%, 5 GHz)", "Best Alternative",
                            "Checking...", "-", "Switch Automatically", "Weak Signal Threshold"));
    EXPECT_EQ(wifiRadio.scanCount, 0);

    openMenu();
    EXPECT_THAT(test::menuTitles(rows),
                ElementsAre("Current Network", "Home & Garden (a4:2b:8c:11:22:33, 62%, 5 GHz)", "Best Alternative",
                            "Office (bb:01, 80%)", "-", "Switch Automatically", "Weak Signal Threshold"));
    EXPECT_EQ(wifiRadio.scanCount, 1);
    test::snapshot(rows, "wifi-menu");

    auto& threshold = test::find<ui::MenuLabeledItemView>(rows, "Weak Signal Threshold");
    const auto shown = [&] {
        const ui::Slider& slider = threshold.slider();
        const double along = static_cast<double>(slider.sliderPosition() - slider.minimum()) /
                             static_cast<double>(slider.maximum() - slider.minimum());
        return std::pair(QAccessible::queryAccessibleInterface(&threshold.slider())->text(QAccessible::Value), along);
    };
    EXPECT_EQ(shown(), std::pair(QString("50%"), 0.5)); // the knob stands where its percentage says
    test::drag(threshold.slider(), 0.6);
    EXPECT_EQ(defaults.standard().get<std::int64_t>("com.vellomarco.ParvexPro.WiFiRoam.weakRSSIThreshold"), -70);
    EXPECT_EQ(shown(), std::pair(QString("60%"), 0.6));
    test::drag(threshold.slider(), 0.14);
    scheduler.advance(1s);
    EXPECT_EQ(shown(), std::pair(QString("20%"), 0.2));
}

TEST_F(WiFiFeatureTest, WithoutTheNetworkServiceOrAnInterfaceTheMenuSaysWhyAndOffersNoSwitch) {
    const struct {
        bool isServiceRunning;
        const char* reason;
    } cases[] = {{false, "NetworkManager is not running"}, {true, "No Wi-Fi interface found"}};
    for (const auto& [isServiceRunning, reason] : cases) {
        SCOPED_TRACE(reason);
        wifiRadio.isServiceRunning = isServiceRunning;
        wifiRadio.hasInterface = false;
        openMenu();
        EXPECT_THAT(test::menuTitles(rows), ElementsAre("Current Network", "Unavailable", "Best Alternative", reason,
                                                        "-", "Switch Automatically", "Weak Signal Threshold"));
        EXPECT_FALSE(test::menuAction(rows, "Switch Automatically").isEnabled());
        EXPECT_FALSE(test::find<ui::MenuLabeledItemView>(rows, "Weak Signal Threshold").isEnabled());
        test::snapshot(rows, isServiceRunning ? "wifi-menu-without-interface" : "wifi-menu-without-service");
    }

    wifiRadio.isServiceRunning = true;
    wifiRadio.hasInterface = true;
    openMenu();
    EXPECT_EQ(test::menuTitles(rows).at(1), "Home & Garden (a4:2b:8c:11:22:33, 62%, 5 GHz)");
    EXPECT_TRUE(test::menuAction(rows, "Switch Automatically").isEnabled());
    EXPECT_TRUE(test::find<ui::MenuLabeledItemView>(rows, "Weak Signal Threshold").isEnabled());
}

TEST_F(WiFiFeatureTest, SwitchingOnWithoutAccessAsksFirstAndEnablesOnTheGrant) {
    location.authorization = Authorization::notDetermined;
    openMenu();
    EXPECT_THAT(test::menuTitles(rows), IsSupersetOf({"Permission needed", "Allow Location Access..."}));
    test::snapshot(rows, "wifi-menu-permission");

    test::trigger(rows, "Switch Automatically");
    scheduler.advance(1s);
    EXPECT_EQ(location.runningRequestCount, 1);
    EXPECT_FALSE(test::menuAction(rows, "Switch Automatically").isChecked());

    location.decide(Authorization::authorizedAlways);
    scheduler.advance(1s);
    EXPECT_TRUE(test::menuAction(rows, "Switch Automatically").isChecked());
    EXPECT_EQ(feature.permissionEntries().front().state, ui::PermissionEntry::State::granted);
    EXPECT_EQ(wifiRadio.scanCount, 1);
}

TEST_F(WiFiFeatureTest, ARefusedPermissionLeadsToTheSystemsSettings) {
    location.authorization = Authorization::denied;
    openMenu();
    test::trigger(rows, "Open Location Settings...");
    EXPECT_THAT(workspace.openedUrlTexts(), ElementsAre(EndsWith("Privacy_LocationServices")));
    EXPECT_EQ(feature.permissionEntries().front().buttonTitle, "Open Location Settings...");

    // Where no settings hold the permission, neither the menu nor the permissions window offers to open them.
    workspace.opens = [](const Url&) { return false; };
    feature.menuDidClose();
    openMenu();
    EXPECT_THAT(test::menuTitles(rows),
                AllOf(Contains("Switch Automatically"), Not(Contains("Open Location Settings...")), Not(Contains(""))));
    EXPECT_EQ(feature.permissionEntries().front().buttonTitle, "");
}

TEST_F(WiFiFeatureTest, TheMenuOpensWithoutWaitingToLearnWhetherTheLocationSettingsOpen) {
    location.authorization = Authorization::denied;
    bool canOpen = true;
    std::vector<bool> askedOnMainThread;
    workspace.opens = [&](const Url&) {
        askedOnMainThread.push_back(scheduler.isOnMainQueue());
        return canOpen;
    };
    feature.menuDidClose();
    openMenu();
    EXPECT_THAT(test::menuTitles(rows), Contains("Open Location Settings..."));

    // Opening the menu asks nothing; what was learnt after the last closing shows until the new answer comes.
    canOpen = false;
    const std::size_t asked = askedOnMainThread.size();
    openMenu();
    feature.refreshMenu();
    EXPECT_EQ(askedOnMainThread.size(), asked);
    scheduler.holdBackground();
    feature.menuDidClose();
    openMenu();
    EXPECT_THAT(test::menuTitles(rows), Contains("Open Location Settings..."));
    scheduler.releaseBackground();
    EXPECT_TRUE(scheduler.advanceUntil(
        [&] { return std::ranges::count(test::menuTitles(rows), "Open Location Settings...") == 0; }));
    EXPECT_EQ(feature.permissionEntries().front().buttonTitle, "");
    EXPECT_THAT(askedOnMainThread, AllOf(Not(IsEmpty()), Each(false)));
}

} // namespace

} // namespace parvex::wifi
