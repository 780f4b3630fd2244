// Renews the pictures of the README: the status menu and some windows of the built application on a private desktop,
// in a light and a dark palette.

#include "tests/desktop/PrivateDesktop.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace {

using parvex::Rect;
using parvex::test::Control;
using parvex::test::PrivateDesktop;

struct Shot {
    std::string name;
    std::vector<std::string> rows; ///< chosen from the status menu; the last opens a window or a submenu
    std::string windowTitle;       ///< empty for a picture of the open menus
};

const std::vector<Shot> shots{
    {"status-menu", {}, ""},
    {"window-arrangement", {"Window Arrangement"}, ""},
    {"global-shortcuts", {"Global Shortcuts..."}, "Parvex Pro"},
    {"key-remapping", {"Mouse & Keyboard", "Remapping Settings..."}, "Key & Button Remapping"},
    {"finder-actions", {"File Manager Context Menus", "File Manager Actions..."}, "File Manager Context Menus"},
    {"app-permissions", {"Settings", "App Permissions..."}, "App Permissions"},
};

/// Around every row of the open menus, in pixels.
Rect menusOnScreen(PrivateDesktop& desktop) {
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
    for (const Control& control : desktop.controls()) {
        if (control.place == Control::Place::menu && control.width > 0) {
            left = std::min<double>(left, control.x);
            top = std::min<double>(top, control.y);
            right = std::max<double>(right, control.x + control.width);
            bottom = std::max<double>(bottom, control.y + control.height);
        }
    }
    constexpr double margin = 8;
    return {std::max(left - margin, 0.0), std::max(top - margin, 0.0), right - left + 2 * margin,
            bottom - top + 2 * margin};
}

void crop(PrivateDesktop& desktop, const parvex::Path& screen, const Rect& area, const parvex::Path& out) {
    desktop.run({"convert", screen, "-crop",
                 fmt::format("{}x{}+{}+{}", area.width, area.height, std::max(area.x, 0.0), std::max(area.y, 0.0)),
                 "+repage", out});
}

void take(const parvex::Path& folder, PrivateDesktop::Appearance appearance, std::string_view suffix) {
    PrivateDesktop desktop({.appearance = appearance});
    desktop.launchApplication();
    const parvex::Path screen = desktop.home() / "screen.png";
    for (const Shot& shot : shots) {
        if (shot.rows.empty()) {
            desktop.openStatusMenu();
        } else {
            desktop.chooseFromStatusMenu(shot.rows);
        }
        const parvex::Path out = folder / fmt::format("{}-{}.png", shot.name, suffix);
        if (shot.windowTitle.empty()) {
            desktop.waitForControl("Quit", Control::Place::menu);
            desktop.saveScreenshot(screen);
            crop(desktop, screen, menusOnScreen(desktop), out);
            desktop.xdotool({"key", "Escape", "Escape", "Escape"});
            desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
        } else {
            const Rect frame = desktop.frameOf(shot.windowTitle);
            desktop.saveScreenshot(screen);
            crop(desktop, screen, frame, out);
            desktop.pressKey(shot.windowTitle, "Escape");
            desktop.waitForWindowToClose(shot.windowTitle);
        }
        fmt::print("{}\n", out.string());
    }
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        fmt::print(stderr, "usage: screenshots FOLDER\n");
        return EXIT_FAILURE;
    }
    try {
        const auto folder = std::filesystem::absolute(arguments[1]);
        std::filesystem::create_directories(folder);
        take(folder, PrivateDesktop::Appearance::light, "light");
        take(folder, PrivateDesktop::Appearance::dark, "dark");
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "screenshots: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
