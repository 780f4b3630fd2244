#include "platform/linux/core/RunLoop.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/ThemeAnnouncer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <xcb/res.h>

namespace parvex::test {
namespace {

class DesktopAppearanceTest : public testing::Test {
protected:
    /// From 0 for black to 1 for white, over the whole status menu.
    double menuBrightness(const std::string& shotName) {
        int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;
        for (const Control& control : desktop.controls()) {
            if (control.place == Control::Place::menu && control.windowTitle.empty()) {
                left = std::min(left, control.x);
                top = std::min(top, control.y);
                right = std::max(right, control.x + control.width);
                bottom = std::max(bottom, control.y + control.height);
            }
        }
        return brightness({.x = left, .y = top, .width = right - left, .height = bottom - top}, shotName);
    }

    double brightness(const Control& area, const std::string& shotName) {
        const Path shot = desktop.snapshotFolder() / shotName;
        desktop.saveScreenshot(shot);
        const std::string crop = fmt::format("{}x{}+{}+{}", area.width, area.height, area.x, area.y);
        return std::stod(desktop.run(
            {"convert", shot.string(), "-crop", crop, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"}));
    }

    void waitForMenu(bool isDark, const std::string& shotName) {
        desktop.waitUntil(isDark ? "a dark status menu" : "a light status menu", [&] {
            const double brightness = menuBrightness(shotName);
            return isDark ? brightness < 0.35 : brightness > 0.65;
        });
    }

    /// How many connections to the X server the process has.
    int connectionsOf(int pid) {
        platform::SimulatedSystemLog log;
        platform::RunLoop runLoop(log);
        const auto connection = platform::X11Connection::open(runLoop, *desktop.environment()["DISPLAY"]);
        const xcb_res_client_id_spec_t everyone{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply = connection->reply(xcb_res_query_client_ids_reply,
                                             xcb_res_query_client_ids(connection->get(), 1, &everyone));
        int count = 0;
        for (auto found = xcb_res_query_client_ids_ids_iterator(reply.get()); found.rem > 0;
             xcb_res_client_id_value_next(&found)) {
            count += xcb_res_client_id_value_value_length(found.data) > 0 &&
                     static_cast<int>(*xcb_res_client_id_value_value(found.data)) == pid;
        }
        return count;
    }

    PrivateDesktop desktop;
};

TEST_F(DesktopAppearanceTest, TheOpenStatusMenuFollowsTheThemeThatTheDesktopAnnounces) {
    ThemeAnnouncer announcer(*desktop.environment()["DISPLAY"], "Adwaita");
    const int application = desktop.launchApplication().identifier();
    desktop.openStatusMenu();
    waitForMenu(false, "status-menu-light.png");

    announcer.announce("Adwaita-dark");
    waitForMenu(true, "status-menu-dark.png");

    announcer.announce("Adwaita");
    waitForMenu(false, "status-menu-light-again.png");
    EXPECT_TRUE(desktop.isMenuOpen());
    // The toolkit's, and the one that the colour reader shares with windows, hot keys and displays.
    EXPECT_EQ(connectionsOf(application), 2);
}

TEST_F(DesktopAppearanceTest, TheTrayIconsToolTipFollowsTheTheme) {
    ThemeAnnouncer announcer(*desktop.environment()["DISPLAY"], "Adwaita");
    desktop.launchApplication();
    const Control icon = desktop.waitForStatusItem();
    const std::string x = std::to_string(icon.x + icon.width / 2);
    const std::string y = std::to_string(icon.y + icon.height / 2);
    for (const bool isDark : {false, true, false}) {
        announcer.announce(isDark ? "Adwaita-dark" : "Adwaita");
        desktop.xdotool({"mousemove", "200", "400"});
        desktop.waitUntil("the name gone",
                          [&] { return std::ranges::count(desktop.controls(), "Parvex Pro", &Control::name) == 0; });
        desktop.xdotool({"mousemove", x, y});
        const Control name = desktop.waitForControl("Parvex Pro");
        const std::string shot = fmt::format("tray-tool-tip-{}.png", isDark ? "dark" : "light");
        desktop.waitUntil(isDark ? "a dark tool tip" : "a light tool tip", [&] {
            const double shown = brightness(name, shot);
            return isDark ? shown < 0.35 : shown > 0.65;
        });
    }
}

} // namespace
} // namespace parvex::test
