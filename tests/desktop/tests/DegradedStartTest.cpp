#include "tests/desktop/PrivateDesktop.h"

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// The private desktop has no keychain, no audio server and no network manager; without a bus there is nothing at all
/// to ask. Each feature that depends on them says so in its own rows or alerts, and the rest works on.
class DegradedStartTest : public testing::TestWithParam<bool> {};

TEST_P(DegradedStartTest, ItRunsAndEachFeatureSaysWhatIsMissing) {
    PrivateDesktop desktop;
    if (GetParam()) { // without a bus
        const std::string nowhere = "unix:path=" + (desktop.home() / "no-bus").string();
        desktop.environment()["DBUS_SESSION_BUS_ADDRESS"] = nowhere;
        desktop.environment()["DBUS_SYSTEM_BUS_ADDRESS"] = nowhere;
    }
    ChildProcess& application = desktop.launchApplication();

    desktop.chooseFromStatusMenu({"Wi-Fi"});
    EXPECT_FALSE(desktop.waitForControl("Unavailable", Control::Place::menu).isEnabled);
    desktop.xdotool({"key", "Escape", "Escape"});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });

    desktop.chooseFromStatusMenu({"Audio Mixer", "Enabled"});
    desktop.chooseFromStatusMenu({"Audio Mixer"});
    desktop.waitForControl("No output device", Control::Place::menu);
    desktop.xdotool({"key", "Escape", "Escape"});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });

    desktop.chooseFromStatusMenu({"Secure Pocket", "Open Secure Pocket"});
    desktop.waitForControl("Secure Pocket could not be opened.");
    desktop.waitForControl("The keyring is not available.");
    desktop.click("OK");
    desktop.pressKey("Secure Pocket", "Escape");
    desktop.waitForWindowToClose("Secure Pocket");

    desktop.chooseFromStatusMenu({"Quit"});
    EXPECT_EQ(application.wait(), 0) << application.log();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutABus, DegradedStartTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "withoutBus" : "withEmptyBus"; });

} // namespace
} // namespace parvex::test
