#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/ThemeAnnouncer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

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
        const Path shot = snapshotFolder() / shotName;
        desktop.saveScreenshot(shot);
        const std::string crop = fmt::format("{}x{}+{}+{}", right - left, bottom - top, left, top);
        return std::stod(desktop.run(
            {"convert", shot.string(), "-crop", crop, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"}));
    }

    /// Where PARVEX_SNAPSHOTS says, to be looked at; else with the desktop's files.
    Path snapshotFolder() {
        const char* folder = std::getenv("PARVEX_SNAPSHOTS");
        return folder != nullptr ? Path(folder) : desktop.home();
    }

    void waitForMenu(bool isDark, const std::string& shotName) {
        desktop.waitUntil(isDark ? "a dark status menu" : "a light status menu", [&] {
            const double brightness = menuBrightness(shotName);
            return isDark ? brightness < 0.35 : brightness > 0.65;
        });
    }

    PrivateDesktop desktop;
};

TEST_F(DesktopAppearanceTest, TheOpenStatusMenuFollowsTheThemeThatTheDesktopAnnounces) {
    ThemeAnnouncer announcer(*desktop.environment()["DISPLAY"], "Adwaita");
    desktop.launchApplication();
    desktop.openStatusMenu();
    waitForMenu(false, "status-menu-light.png");

    announcer.announce("Adwaita-dark");
    waitForMenu(true, "status-menu-dark.png");

    announcer.announce("Adwaita");
    waitForMenu(false, "status-menu-light-again.png");
    EXPECT_TRUE(desktop.isMenuOpen());
}

} // namespace
} // namespace parvex::test
