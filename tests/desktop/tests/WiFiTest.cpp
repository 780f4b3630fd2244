#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/MockNetworkManager.h"

#include <gmock/gmock.h>

namespace parvex::test {

namespace {

TEST(WiFiOnTheDesktop, TheMenuShowsTheNetworkAndItsBestAlternative) {
    PrivateDesktop desktop;
    const MockNetworkManager service(desktop.bus());
    desktop.launchApplication();
    desktop.chooseFromStatusMenu({"Wi-Fi"});
    desktop.waitForControl("Home (aa:00:00:00:00:01, 42%, 2.4 GHz)", Control::Place::menu);
    desktop.waitForControl("Checking...", Control::Place::menu);

    // Without an alternative, the next opening scans for one.
    desktop.xdotool({"key", "Escape", "Escape"});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
    desktop.chooseFromStatusMenu({"Wi-Fi"});
    desktop.waitForControl("Office (bb:00:00:00:00:01, 84%, 5 GHz)", Control::Place::menu);
    EXPECT_THAT(service.calls(), testing::HasSubstr("RequestScan"));
}

TEST(WiFiOnTheDesktop, WithoutNetworkManagerTheMenuSaysSoUntilItStarts) {
    PrivateDesktop desktop;
    desktop.launchApplication();
    desktop.chooseFromStatusMenu({"Wi-Fi"});
    desktop.waitForControl("NetworkManager is not running", Control::Place::menu);
    EXPECT_FALSE(desktop.waitForControl("Switch Automatically", Control::Place::menu).isEnabled);

    const MockNetworkManager service(desktop.bus());
    desktop.xdotool({"key", "Escape", "Escape"});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
    desktop.chooseFromStatusMenu({"Wi-Fi"});
    desktop.waitForControl("Home (aa:00:00:00:00:01, 42%, 2.4 GHz)", Control::Place::menu);
    EXPECT_TRUE(desktop.waitForControl("Switch Automatically", Control::Place::menu).isEnabled);
}

} // namespace

} // namespace parvex::test
