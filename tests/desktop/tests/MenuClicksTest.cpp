#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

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

INSTANTIATE_TEST_SUITE_P(Sessions, MenuClicksTest,
                         testing::Values(PrivateDesktop::Session::openbox, PrivateDesktop::Session::xfce),
                         [](const auto& info) {
                             return info.param == PrivateDesktop::Session::xfce ? "Xfwm4" : "Openbox";
                         });

} // namespace
} // namespace parvex::test
