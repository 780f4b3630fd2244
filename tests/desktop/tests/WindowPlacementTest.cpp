#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

using Session = PrivateDesktop::Session;
using Appearance = PrivateDesktop::Appearance;

struct PlacementCase {
    std::string name;
    Session session;
    Appearance appearance;
};

/// Finder Context Menus is taller than the work area of a screen of 800 pixels, and the user cannot resize it.
class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {
protected:
    /// Where PARVEX_SNAPSHOTS says, to be looked at; else with the desktop's files.
    static Path snapshotFolder(const PrivateDesktop& desktop) {
        const char* folder = std::getenv("PARVEX_SNAPSHOTS");
        return folder != nullptr ? Path(folder) : desktop.home();
    }
};

TEST_P(WindowPlacementTest, AWindowShortenedToTheWorkAreaTakesItsWholeHeightAndComesUpCentredWhollyInsideIt) {
    const PlacementCase& placement = GetParam();
    PrivateDesktop desktop({.appearance = placement.appearance, .session = placement.session});
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    desktop.chooseFromStatusMenu({"Finder Context Menus", "Finder Actions..."});
    desktop.waitForControl("Done");
    const Rect area = desktop.workArea();
    const auto liesInside = [&](const Rect& frame) {
        return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
               frame.y + frame.height <= area.y + area.height;
    };
    // Once framed it is fitted again, taking all the height that its frame leaves, and no more; the first time it
    // comes up it is centred.
    const auto fits = [&] {
        const Rect frame = desktop.frameOf("Finder Context Menus");
        return liesInside(frame) && (placement.session == Session::bare || frame.height == area.height);
    };
    const auto isPlaced = [&] {
        const Rect frame = desktop.frameOf("Finder Context Menus");
        const double offCentre = (frame.x + frame.width / 2) - (area.x + area.width / 2);
        return fits() && std::abs(offCentre) <= 1;
    };
    desktop.waitUntil("the window centred, as tall as the work area and inside it", isPlaced);
    const Control done = desktop.waitForControl("Done");
    EXPECT_LE(done.y + done.height, area.y + area.height);

    desktop.click(done);
    desktop.waitForWindowToClose("Finder Context Menus");
    desktop.chooseFromStatusMenu({"Finder Context Menus", "Finder Actions..."});
    desktop.waitForControl("Done");
    // Shown again, it fits as before. It is centred again too, except where openbox first frames it for a moment
    // at a place that lies inside the area, which is then taken for the window manager's own.
    desktop.waitUntil("the window as tall as the work area and inside it once more", fits);
    desktop.saveScreenshot(snapshotFolder(desktop) / fmt::format("finder-actions-{}.png", placement.name));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowPlacementTest,
                         testing::Values(PlacementCase{"openbox", Session::openbox, Appearance::light},
                                         PlacementCase{"openboxDark", Session::openbox, Appearance::dark},
                                         PlacementCase{"xfwm4", Session::xfce, Appearance::light},
                                         PlacementCase{"xfwm4Dark", Session::xfce, Appearance::dark},
                                         PlacementCase{"noWindowManager", Session::bare, Appearance::light}),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

} // namespace
} // namespace parvex::test
