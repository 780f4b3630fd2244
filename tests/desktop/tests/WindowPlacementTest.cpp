#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Text.h"
#include "tests/desktop/DummyXorg.h"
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
    /// With two side by side, the panel stands on one of them, and the toolkit no longer knows what it reserves.
    int displays = 1;
};

constexpr double displayWidth = 1280;

/// File Manager Context Menus is taller than the work area of a screen of 800 pixels, and the user cannot resize it.
class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {
protected:
    WindowPlacementTest() {
        if (GetParam().displays == 2) {
            server.emplace();
            server->plugIn("DUMMY1", static_cast<int>(displayWidth));
        }
    }

    /// What the panels leave of the display under the pointer, where the window comes up.
    static Rect workAreaUnderThePointer(PrivateDesktop& desktop) {
        const std::string place = desktop.xdotool({"getmouselocation", "--shell"});
        const auto pieces = text::split(place, '\n', text::EmptyPieces::drop);
        const auto line = std::ranges::find_if(pieces, [](std::string_view each) { return each.starts_with("X="); });
        const auto x = static_cast<double>(text::parseInteger(line->substr(2)).value());
        const Rect area = desktop.workArea();
        return area.intersection(Rect{std::floor(x / displayWidth) * displayWidth, area.y, displayWidth, area.height});
    }

    std::optional<DummyXorg> server;
};

TEST_P(WindowPlacementTest, AWindowShortenedToTheWorkAreaTakesItsWholeHeightAndComesUpCentredWhollyInsideIt) {
    const PlacementCase& placement = GetParam();
    PrivateDesktop desktop({.appearance = placement.appearance,
                            .session = placement.session,
                            .display = server ? std::optional(server->display()) : std::nullopt});
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    desktop.chooseFromStatusMenu({"File Manager Context Menus", "File Manager Actions..."});
    desktop.waitForControl("Done");
    const Rect area = workAreaUnderThePointer(desktop);
    const auto liesInside = [&](const Rect& frame) {
        return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
               frame.y + frame.height <= area.y + area.height;
    };
    // Once framed it is fitted again, taking all the height that its frame leaves, and no more; the first time it
    // comes up it is centred.
    const auto fits = [&] {
        const Rect frame = desktop.frameOf("File Manager Context Menus");
        return liesInside(frame) && (placement.session == Session::bare || frame.height == area.height);
    };
    const auto isPlaced = [&] {
        const Rect frame = desktop.frameOf("File Manager Context Menus");
        const double offCentre = (frame.x + frame.width / 2) - (area.x + area.width / 2);
        return fits() && std::abs(offCentre) <= 1;
    };
    desktop.waitUntil("the window centred, as tall as the work area and inside it", isPlaced);
    const Control done = desktop.waitForControl("Done");
    EXPECT_LE(done.y + done.height, area.y + area.height);

    desktop.click(done);
    desktop.waitForWindowToClose("File Manager Context Menus");
    desktop.chooseFromStatusMenu({"File Manager Context Menus", "File Manager Actions..."});
    desktop.waitForControl("Done");
    // Shown again, it fits as before. It is centred again too, except where openbox first frames it for a moment
    // at a place that lies inside the area, which is then taken for the window manager's own.
    desktop.waitUntil("the window as tall as the work area and inside it once more", fits);
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("finder-actions-{}.png", placement.name));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowPlacementTest,
                         testing::Values(PlacementCase{"openbox", Session::openbox, Appearance::light},
                                         PlacementCase{"openboxDark", Session::openbox, Appearance::dark},
                                         PlacementCase{"xfwm4", Session::xfce, Appearance::light},
                                         PlacementCase{"xfwm4Dark", Session::xfce, Appearance::dark},
                                         PlacementCase{"openboxTwoDisplays", Session::openbox, Appearance::light, 2},
                                         PlacementCase{"xfwm4TwoDisplaysDark", Session::xfce, Appearance::dark, 2},
                                         PlacementCase{"noWindowManager", Session::bare, Appearance::light}),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

/// A window that was opened before comes up again on the display of the menu, once the tray stands on another one,
/// whether it is centred only the first time or keeps its frame.
class WindowFromTheMenuTest : public testing::TestWithParam<Appearance> {
protected:
    WindowFromTheMenuTest() { server.plugIn("DUMMY1", static_cast<int>(displayWidth)); }

    /// An Xfce desktop on both displays, whose panel with the icon comes up once the application has launched.
    [[nodiscard]] PrivateDesktop::Options onXfce() const {
        return {.appearance = GetParam(),
                .tray = PrivateDesktop::Tray::absent,
                .session = Session::xfce,
                .display = server.display()};
    }

    static void launchBeforeThePanel(PrivateDesktop& desktop) {
        ChildProcess& application = desktop.launchApplication();
        desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
        desktop.startTray();
    }

    DummyXorg server;
};

TEST_P(WindowFromTheMenuTest, ComesUpOnTheDisplayOfTheMenu) {
    PrivateDesktop desktop(onXfce());
    launchBeforeThePanel(desktop);
    struct Window {
        std::vector<std::string> rows;
        std::string title;
        std::string shortName;
    };
    const std::vector<Window> windows{
        {{"Help", "About"}, "About Parvex Pro", "about"},
        {{"Change Resolution", "Other / Custom…"}, "Display Tools: Resolution", "resolution"},
    };
    const auto openEach = [&](int display, const std::string& shot) {
        for (const auto& [rows, title, shortName] : windows) {
            desktop.chooseFromStatusMenu(rows);
            desktop.waitUntil(fmt::format("\"{}\" on display {}", title, display), [&] {
                const Rect frame = desktop.frameOf(title);
                return std::floor((frame.x + frame.width / 2) / displayWidth) == display;
            });
            if (!shot.empty()) {
                desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("{}-{}.png", shot, shortName));
            }
            desktop.pressKey(title, "Escape");
            desktop.waitForWindowToClose(title);
        }
    };
    openEach(0, "");

    desktop.xfconfQuery(
        {"-c", "xfce4-panel", "-p", "/panels/panel-1/output-name", "-n", "-t", "string", "-s", "DUMMY1"});
    desktop.waitUntil("the icon on the second display", [&] { return desktop.waitForStatusItem().x >= displayWidth; });
    openEach(1, GetParam() == Appearance::dark ? "from-the-menu-dark" : "from-the-menu");
}

TEST_P(WindowFromTheMenuTest, AQuestionThatAClickOnTheIconMeetsComesToTheDisplayOfTheIcon) {
    PrivateDesktop desktop(onXfce());
    launchBeforeThePanel(desktop);
    desktop.xfconfQuery(
        {"-c", "xfce4-panel", "-p", "/panels/panel-1/output-name", "-n", "-t", "string", "-s", "DUMMY1"});
    desktop.waitUntil("the icon on the second display", [&] { return desktop.waitForStatusItem().x >= displayWidth; });

    // Asked while the pointer was on the first display, where it is answered before the menu opens again.
    desktop.xdotool({"mousemove", "300", "300"});
    EXPECT_EQ(desktop.launchApplication({(desktop.home() / "missing.zip").string()}).wait(), 0);
    const std::string question = "“missing.zip” does not exist";
    desktop.waitForControl(question);
    EXPECT_LT(desktop.frameOf("Parvex Pro").x, displayWidth);
    desktop.clickStatusItem();
    desktop.waitUntil("the question on the second display", [&] {
        const Rect frame = desktop.frameOf("Parvex Pro");
        return std::floor((frame.x + frame.width / 2) / displayWidth) == 1;
    });
    EXPECT_FALSE(desktop.isMenuOpen());
    desktop.saveScreenshot(desktop.snapshotFolder() / (GetParam() == Appearance::dark ? "question-at-the-icon-dark.png"
                                                                                      : "question-at-the-icon.png"));
    desktop.click("OK");
    desktop.openStatusMenu();
}

INSTANTIATE_TEST_SUITE_P(Appearances, WindowFromTheMenuTest, testing::Values(Appearance::light, Appearance::dark),
                         [](const testing::TestParamInfo<Appearance>& info) {
                             return info.param == Appearance::dark ? "dark" : "light";
                         });

struct PointerCase {
    std::string name;
    Session session;
    Appearance appearance;
    /// Where the user chose the action: a corner pixel of one of the two displays.
    int pointerX;
    int pointerY;
};

/// The chooser of a Safe's format comes up at the pointer, and is larger than the room that a corner leaves.
class DialogAtThePointerTest : public testing::TestWithParam<PointerCase> {
protected:
    DialogAtThePointerTest() { server.plugIn("DUMMY1", static_cast<int>(displayWidth)); }

    DummyXorg server;
};

TEST_P(DialogAtThePointerTest, ComesUpWithItsFrameWhollyInsideTheWorkAreaOfThePointersDisplay) {
    const PointerCase& placement = GetParam();
    PrivateDesktop desktop(
        {.appearance = placement.appearance, .session = placement.session, .display = server.display()});
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    const Path item = desktop.home() / "notes.txt";
    writeFile(item, "notes");
    desktop.xdotool({"mousemove", std::to_string(placement.pointerX), std::to_string(placement.pointerY)});
    const auto request = finder::FinderOpenRequest::make(
        Uuid::random(), finder::FinderOpenRequestRelay::secureArchiveEncryptNewRequestIdentifier,
        {finder::FileUrl::file(item)}, finder::FileUrl::folder(item.parent_path()), {},
        std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now()));
    const auto relayUrl = finder::FinderOpenRequestRelay::openRequestURL(request, "com.vellomarco.ParvexPro");
    ASSERT_TRUE(relayUrl);
    EXPECT_EQ(desktop.launchApplication({std::string(relayUrl->text())}).wait(), 0);
    desktop.waitForControl("Compress or Encrypt");

    // The panel stands on the first display, and these corners lie at its edge or away from it, where the desktop's
    // one work area tells that display's.
    const double left = std::floor(placement.pointerX / displayWidth) * displayWidth;
    const Rect area = desktop.workArea().intersection(Rect{left, 0, displayWidth, 800});
    desktop.waitUntil("the dialog's frame inside the work area", [&] {
        const Rect frame = desktop.frameOf("Parvex Pro");
        return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
               frame.y + frame.height <= area.y + area.height;
    });
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("chooser-at-pointer-{}.png", placement.name));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, DialogAtThePointerTest,
    testing::Values(PointerCase{"openboxSecondBottomRight", Session::openbox, Appearance::light, 2559, 799},
                    PointerCase{"openboxFirstTopLeftDark", Session::openbox, Appearance::dark, 0, 0},
                    PointerCase{"xfwm4SecondBottomRightDark", Session::xfce, Appearance::dark, 2559, 799},
                    PointerCase{"xfwm4FirstTopLeft", Session::xfce, Appearance::light, 0, 0}),
    [](const testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

} // namespace
} // namespace parvex::test
