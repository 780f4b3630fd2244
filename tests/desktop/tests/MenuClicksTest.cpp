#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <csignal>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// The first clicks of a session, on a row of a submenu that has never been shown, aimed where the row is first
/// drawn, as a user aims them, rather than where it has stopped moving.
class MenuClicksTest : public testing::TestWithParam<PrivateDesktop::Session> {
protected:
    std::optional<Control> shownRow(std::string_view menu, std::string_view name) {
        for (const Control& control : desktop.controls()) {
            if (control.place == Control::Place::menu && control.windowTitle == menu && control.name == name) {
                return control;
            }
        }
        return std::nullopt;
    }

    /// Points at the submenu's row, which opens the submenu, and clicks its row as soon as it is drawn.
    void clickAtOnce(std::string_view submenu, std::string_view row) {
        desktop.openStatusMenu();
        const Control parent = desktop.waitForControl(submenu, Control::Place::menu);
        const std::string y = std::to_string(parent.y + parent.height / 2);
        desktop.xdotool({"mousemove", std::to_string(parent.x + 20), y, "mousemove", std::to_string(parent.x + 21), y});
        std::optional<Control> target;
        desktop.waitUntil(fmt::format("\"{}\" to be drawn", row),
                          [&] { return (target = shownRow(submenu, row)).has_value(); });
        desktop.click(*target);
        desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
    }

    bool isChecked(std::string_view submenu, std::string_view row) {
        desktop.chooseFromStatusMenu({std::string(submenu)});
        const bool checked = desktop.waitForControl(row, Control::Place::menu).isChecked;
        desktop.xdotool({"key", "Escape"});
        desktop.xdotool({"key", "Escape"});
        desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
        return checked;
    }

    PrivateDesktop desktop{{.session = GetParam()}};
};

TEST_P(MenuClicksTest, TheFirstClicksOfASessionOnASubmenuRowAreCarriedOut) {
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    for (const bool isOn : {true, false}) {
        SCOPED_TRACE(isOn);
        clickAtOnce("Active Window Highlight", "Enabled");
        EXPECT_EQ(isChecked("Active Window Highlight", "Enabled"), isOn);
    }
}

// The click on the icon comes just after a click on a row closed the menu, while the program still counts that menu
// as its active window. Held stopped for longer than the toolkit waits for another of its windows to take the focus,
// the program hears of the click and of the end of that wait together, as a busy one does.
TEST_P(MenuClicksTest, AMenuOpenedJustAfterAnotherClosedStaysUp) {
    constexpr auto heldStopped = 300ms;
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    const Control icon = desktop.waitForStatusItem();
    desktop.chooseFromStatusMenu({"Active Window Highlight", "Enabled"});
    // The program may also hear of the end of that wait before the click, which does no harm, so that one round
    // shows a fault only some of the time.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        application.signal(SIGSTOP);
        desktop.click(icon);
        std::this_thread::sleep_for(heldStopped);
        application.signal(SIGCONT);
        desktop.waitUntil("the status menu", [&] { return desktop.isMenuOpen(); });
        // Still up, it takes the clicks on its rows.
        desktop.chooseFromStatusMenu({"Active Window Highlight", "Enabled"});
    }
    EXPECT_TRUE(isChecked("Active Window Highlight", "Enabled"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, MenuClicksTest,
                         testing::Values(PrivateDesktop::Session::openbox, PrivateDesktop::Session::xfce),
                         [](const auto& info) {
                             return info.param == PrivateDesktop::Session::xfce ? "Xfwm4" : "Openbox";
                         });

} // namespace
} // namespace parvex::test
