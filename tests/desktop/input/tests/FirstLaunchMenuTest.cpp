#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/input/InputRig.h"

#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

struct Spot {
    int x = 0;
    int y = 0;
};

constexpr auto handPace = std::chrono::milliseconds(8);

struct Desktop {
    PrivateDesktop::Session session;
    PrivateDesktop::Appearance appearance;
    std::string name;
};

/// A new user's first session on two outputs, driven by a mouse of the X server's own, as a person moves it.
class FirstLaunchMenuTest : public testing::TestWithParam<Desktop> {
protected:
    Spot pointer() {
        Spot place;
        const std::string location = desktop.xdotool({"getmouselocation", "--shell"});
        for (const std::string_view line : text::split(location, '\n', text::EmptyPieces::drop)) {
            if (line.starts_with("X=")) {
                place.x = std::stoi(std::string(line.substr(2)));
            } else if (line.starts_with("Y=")) {
                place.y = std::stoi(std::string(line.substr(2)));
            }
        }
        return place;
    }

    /// In small steps at a hand's pace, each seen by the server before the next.
    void moveTo(int x, int y) {
        desktop.waitUntil(fmt::format("the pointer at {}, {}", x, y), [&] {
            const Spot at = pointer();
            const double dx = x - at.x;
            const double dy = y - at.y;
            const double length = std::max(std::abs(dx), std::abs(dy));
            if (length == 0) {
                return true;
            }
            const double share = std::min(1.0, 10 / length);
            rig.mouseA.move(dx * share, dy * share);
            rig.mouseA.sync();
            std::this_thread::sleep_for(handPace);
            return false;
        });
    }

    static Spot middleOf(const Control& control) {
        return {control.x + control.width / 2, control.y + control.height / 2};
    }

    std::optional<Control> shownRow(std::string_view menu, std::string_view name) {
        for (const Control& control : desktop.controls()) {
            if (control.place == Control::Place::menu && control.windowTitle == menu && control.name == name) {
                return control;
            }
        }
        return std::nullopt;
    }

    void click() {
        rig.mouseA.click(1);
        rig.mouseA.sync();
    }

    InputRig rig;
    PrivateDesktop desktop{{.appearance = GetParam().appearance,
                            .session = GetParam().session,
                            .launch = PrivateDesktop::Launch::first,
                            .display = rig.display()}};
};

TEST_P(FirstLaunchMenuTest, TheFirstClickOnASubmenuRowIsCarriedOutWhileTheFirstLaunchWindowIsDue) {
    rig.server().plugIn("DUMMY1", 1280);
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });

    // Straight onto the icon, so that the menu is open well before the window is due.
    const Spot item = middleOf(desktop.waitForStatusItem());
    desktop.xdotool({"mousemove", std::to_string(item.x - 1), std::to_string(item.y)});
    moveTo(item.x, item.y);
    click();
    desktop.waitUntil("the status menu", [&] { return desktop.isMenuOpen(); });
    // Along the parent row into its submenu, and down onto the row.
    const Control parent = desktop.waitForControl("Active Window Highlight", Control::Place::menu);
    moveTo(parent.x + parent.width / 2, middleOf(parent).y);
    std::optional<Control> enabled;
    desktop.waitUntil("\"Enabled\" to be drawn",
                      [&] { return (enabled = shownRow("Active Window Highlight", "Enabled")).has_value(); });
    const Spot target = middleOf(*enabled);
    moveTo(target.x, middleOf(parent).y);
    moveTo(target.x, target.y);

    // The user is slower than the application, which shows its App Permissions window by itself shortly after the
    // first launch.
    desktop.waitUntil("the App Permissions window to wait for the menu", [&] {
        return text::contains(application.log(), "first launch permissions wait for the menu to close");
    });
    EXPECT_TRUE(shownRow("Active Window Highlight", "Enabled").has_value()) << "the menu closed under the pointer";
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("first-launch-menu-{}.png", GetParam().name));
    click();
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
    // The window comes once the menu has gone.
    desktop.waitForWindow("App Permissions");
    desktop.waitForControl("Done");
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("first-launch-window-{}.png", GetParam().name));

    desktop.chooseFromStatusMenu({"Active Window Highlight"});
    EXPECT_TRUE(desktop.waitForControl("Enabled", Control::Place::menu).isChecked);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, FirstLaunchMenuTest,
    testing::Values(Desktop{PrivateDesktop::Session::openbox, PrivateDesktop::Appearance::light, "Openbox"},
                    Desktop{PrivateDesktop::Session::openbox, PrivateDesktop::Appearance::dark, "OpenboxDark"},
                    Desktop{PrivateDesktop::Session::xfce, PrivateDesktop::Appearance::light, "Xfwm4"},
                    Desktop{PrivateDesktop::Session::xfce, PrivateDesktop::Appearance::dark, "Xfwm4Dark"}),
    [](const testing::TestParamInfo<Desktop>& info) { return info.param.name; });

} // namespace
} // namespace parvex::test
