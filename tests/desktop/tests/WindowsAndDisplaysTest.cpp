#include "libs/foundation/Text.h"
#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/OutputProperties.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/MockPowerServices.h"

#include <csignal>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// Half, which is also what a blackout ends with.
constexpr int usualBacklight = OutputProperties::brightestBacklight / 2;
constexpr std::string_view outline = "Parvex Pro Outline";

/// A laptop, whose own display has the tray, with an external display on its right.
class WindowsAndDisplaysTest : public testing::Test {
protected:
    WindowsAndDisplaysTest() {
        properties.makeBuiltIn(0);
        properties.addBacklight(0, usualBacklight);
        desktop.environment()["XDG_SESSION_ID"] = std::nullopt;
        server.plugIn("DUMMY1", 1280);
    }

    void start() {
        application = &desktop.launchApplication();
        desktop.waitUntil("the launch", [&] { return text::contains(application->log(), "application did launch"); });
    }

    void quit() {
        desktop.chooseFromStatusMenu({"Quit"});
        EXPECT_EQ(application->wait(), 0);
    }

    void waitForBacklight(int value) {
        desktop.waitUntil(fmt::format("a backlight of {}", value), [&] { return properties.backlight(0) == value; });
    }

    void waitForOutput(std::string_view description) {
        desktop.waitUntil(description, [&] { return text::contains(server.xrandr({"--current"}), description); });
    }

    void waitForDiagnostic(std::string_view line) {
        const Path log = desktop.home() / ".local/share/ParvexPro/diagnostics.log";
        desktop.waitUntil(line, [&] { return std::filesystem::exists(log) && text::contains(readFile(log), line); });
    }

    DummyXorg server;
    OutputProperties properties{server};
    PrivateDesktop desktop{{.display = server.display()}};
    ChildProcess* application = nullptr;
};

TEST_F(WindowsAndDisplaysTest, ShortcutsArrangeAWindowMoveItToTheNextDisplayAndRestoreIt) {
    start();
    desktop.launchWindow("Document");
    const Rect original = desktop.frameOf("Document");
    const double panel = desktop.frameOf("panel").height;

    desktop.xdotool({"key", "ctrl+alt+Left"});
    desktop.waitForFrame("Document", {0, panel, 640, 800 - panel});
    desktop.xdotool({"key", "ctrl+alt+super+Right"});
    desktop.waitForFrame("Document", {1280, 0, 640, 800});
    desktop.xdotool({"key", "ctrl+alt+BackSpace"});
    // A restored window stays on the display that it is on.
    desktop.waitForFrame("Document", {1280, original.y, original.width, original.height});

    // The open menu holds the keyboard, yet a shortcut still works and closes the menu.
    desktop.openStatusMenu();
    desktop.xdotool({"key", "ctrl+alt+Up"});
    desktop.waitForFrame("Document", {1280, 0, 1280, 400});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
}

TEST_F(WindowsAndDisplaysTest, AShortcutTypedAsTheMenuClosesStillWorks) {
    start();
    desktop.launchWindow("Document");
    const double panel = desktop.frameOf("panel").height;
    desktop.openStatusMenu();
    // The menu holds the keyboard until the application has read the first key, so it takes in the shortcut too.
    application->signal(SIGSTOP);
    desktop.xdotool({"key", "Escape", "ctrl+alt+Up"});
    application->signal(SIGCONT);
    desktop.waitForFrame("Document", {0, panel, 1280, (800 - panel) / 2});
}

TEST_F(WindowsAndDisplaysTest, AShortcutWhoseKeysAnotherProgramHoldsIsUnavailableAndTheRestWork) {
    // Another program, as a window manager with that binding would, holds Control+Alt+Up.
    platform::SimulatedSystemLog log;
    platform::RunLoop runLoop(log);
    const auto rival = platform::X11Connection::open(runLoop, server.display());
    const auto upArrow = static_cast<xcb_keycode_t>(platform::x11FromKeyCode(126).value());
    ASSERT_TRUE(
        rival->succeeded(xcb_grab_key_checked(rival->get(), 0, rival->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                              upArrow, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    start();
    desktop.launchWindow("Document");
    const double panel = desktop.frameOf("panel").height;
    desktop.xdotool({"key", "ctrl+alt+Left"});
    desktop.waitForFrame("Document", {0, panel, 640, 800 - panel});

    desktop.chooseFromStatusMenu({"Global Shortcuts..."});
    const Control status = desktop.waitForControl("Unavailable");
    const Control row = desktop.waitForControl("Top Half");
    EXPECT_LT(std::abs((status.y + status.height / 2) - (row.y + row.height / 2)), row.height);
    desktop.waitForControl("Another program holds the shortcuts marked Unavailable, so they do nothing here. Click "
                           "one and type another shortcut to use in its place.");

    // The submenu says so too, and why, in this desktop's words.
    desktop.chooseFromStatusMenu({"Window Arrangement"});
    const Control menuRow = desktop.waitForControl("Top Half", Control::Place::menu);
    desktop.xdotool(
        {"mousemove", fmt::to_string(menuRow.x + menuRow.width / 2), fmt::to_string(menuRow.y + menuRow.height / 2)});
    desktop.waitForControl("Another program holds Ctrl+Alt+↑, so this shortcut does nothing here. Choose Configure "
                           "Shortcut... to record another.",
                           Control::Place::window);
}

TEST_F(WindowsAndDisplaysTest, OpenboxAsItComesHoldsItsDesktopKeysAndTheSubmenuSaysSo) {
    // Its own bindings switch desktops with Control+Alt and the arrows. It grabs their keys once, each to the
    // server's answer, before it runs its startup command; a grab of ours meanwhile would take a key from it for good.
    const Path started = desktop.home() / "openbox-has-started";
    desktop.launch(
        {"openbox", "--replace", "--sm-disable", "--startup", "touch " + text::shellQuoted(started.string())});
    desktop.waitUntil("openbox to start", [&] { return std::filesystem::exists(started); });
    platform::SimulatedSystemLog log;
    platform::RunLoop runLoop(log);
    const auto rival = platform::X11Connection::open(runLoop, server.display());
    const auto leftArrow = static_cast<xcb_keycode_t>(platform::x11FromKeyCode(123).value());
    constexpr std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_FALSE(rival->succeeded(xcb_grab_key_checked(rival->get(), 0, rival->root(), controlAlt, leftArrow,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)))
        << "openbox holds no Control+Alt+Left";
    start();
    desktop.chooseFromStatusMenu({"Window Arrangement"});
    const Control row = desktop.waitForControl("Left Half", Control::Place::menu);
    desktop.xdotool({"mousemove", fmt::to_string(row.x + row.width / 2), fmt::to_string(row.y + row.height / 2)});
    desktop.waitForControl("Another program holds Ctrl+Alt+←, so this shortcut does nothing here. Choose Configure "
                           "Shortcut... to record another.",
                           Control::Place::window);
}

TEST_F(WindowsAndDisplaysTest, TheOutlineFollowsTheActiveWindowAndLetsClicksThrough) {
    const auto around = [&](std::string_view title) { return desktop.frameOf(title).inset(-2, -2); };
    start();
    const ChildProcess& below = desktop.launchWindow("Below", "600x500+100+100");
    desktop.chooseFromStatusMenu({"Active Window Highlight", "Enabled"});
    desktop.waitForFrame(outline, around("Below"));

    desktop.launchWindow("Above", "300x200+300+300");
    desktop.waitForFrame(outline, around("Above"));
    desktop.xdotool({"windowmove", "--sync", desktop.waitForWindow("Above"), "340", "280"});
    desktop.waitForFrame(outline, around("Above"));

    const Rect line = around("Above");
    desktop.xdotool({"mousemove", fmt::to_string(line.x + 1), fmt::to_string(line.center().y), "click", "1"});
    desktop.waitUntil("the click", [&] { return text::contains(below.log(), "ButtonPress"); });
    desktop.waitForFrame(outline, around("Below"));
}

TEST_F(WindowsAndDisplaysTest, TheOutlineGoesRoundAWindowAcrossBothDisplays) {
    start();
    desktop.launchWindow("Across", "364x200+1098+400");
    const Rect frame = desktop.frameOf("Across");
    ASSERT_LT(frame.x, 1280);
    ASSERT_GT(frame.maxX(), 1280);
    desktop.chooseFromStatusMenu({"Active Window Highlight", "Enabled"});
    desktop.waitForFrame(outline, frame.inset(-2, -2));
    desktop.saveScreenshot(desktop.snapshotFolder() / "outline-across-displays.png");
}

TEST_F(WindowsAndDisplaysTest, AModeFromTheMenuIsRealAndRevertsUnlessKept) {
    start();
    desktop.chooseFromStatusMenu({"Change Resolution", "1600x900  ·  16:9  ·  60 Hz"});
    waitForOutput("1600x900+0+0");
    desktop.click("Revert");
    waitForOutput("1280x800+0+0");
    waitForOutput("1280x800+1280+0");
}

TEST_F(WindowsAndDisplaysTest, MirroringDarkensTheBuiltInDisplayUntilUnpluggingOrQuitting) {
    start();
    desktop.xdotool({"key", "ctrl+super+m"});
    waitForOutput("current 1280 x 800");
    waitForBacklight(0);
    server.unplug("DUMMY1");
    waitForBacklight(usualBacklight);

    server.plugIn("DUMMY1", 0);
    waitForBacklight(0);
    quit();
    EXPECT_EQ(properties.backlight(0), usualBacklight);
}

TEST_F(WindowsAndDisplaysTest, TheContrastSliderChangesTheGammaTableUntilQuittingTheSessionEndsOrItGoesBack) {
    enum class Ending { quit, session, sliderBack };
    // The full ramp that xrandr sets, which is not the server's own: that one stops at 65280.
    server.xrandr({"--output", "DUMMY0", "--gamma", "1:1:1"});
    const auto original = properties.gammaRamp(0);
    ASSERT_EQ(original.back(), 65535);
    for (const Ending ending : {Ending::quit, Ending::session, Ending::sliderBack}) {
        SCOPED_TRACE(static_cast<int>(ending));
        start();
        desktop.openStatusMenu();
        Control slider = desktop.waitForControl("Contrast", Control::Place::menu);
        const Control wholeSlider = slider;
        slider.width /= 3;
        desktop.click(slider);
        desktop.waitUntil("another gamma table", [&] { return properties.gammaRamp(0) != original; });
        if (ending == Ending::sliderBack) {
            desktop.click(wholeSlider);
            desktop.waitUntil("the table back", [&] { return properties.gammaRamp(0) == original; });
            quit();
        } else if (ending == Ending::session) {
            // As a session that ends, with the menu still open.
            application->signal(SIGTERM);
            EXPECT_EQ(application->wait(), 0);
        } else {
            quit();
        }
        EXPECT_EQ(properties.gammaRamp(0), original);
    }
}

/// The tray at the top right of the external display, so that the menu opens there and not on the primary output.
TEST(MenuOnTheSecondDisplayTest, TheSlidersAdjustTheDisplayThatShowsTheMenu) {
    using enum PrivateDesktop::Appearance;
    using enum PrivateDesktop::Session;
    for (const auto& [session, appearance] : {std::pair{openbox, light}, std::pair{xfce, dark}}) {
        SCOPED_TRACE(static_cast<int>(session));
        DummyXorg server;
        OutputProperties properties{server};
        properties.makeBuiltIn(0);
        properties.addBacklight(0, usualBacklight);
        server.plugIn("DUMMY1", 1280);
        PrivateDesktop desktop{
            {.appearance = appearance, .session = session, .trayOutput = 1, .display = server.display()}};
        desktop.environment()["XDG_SESSION_ID"] = std::nullopt;
        ChildProcess& application = desktop.launchApplication();
        desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
        const auto builtInRamp = properties.gammaRamp(0);

        // Each click a value unlike the last, in a menu opened anew, so that the table changes each time.
        for (const auto& [name, part] :
             {std::pair{"Contrast", 3}, std::pair{"Brightness", 3}, std::pair{"Contrast", 2}}) {
            SCOPED_TRACE(name);
            if (desktop.isMenuOpen()) {
                desktop.xdotool({"key", "Escape"});
                desktop.waitUntil("the menu closed", [&] { return !desktop.isMenuOpen(); });
            }
            desktop.openStatusMenu();
            Control slider = desktop.waitForControl(name, Control::Place::menu);
            ASSERT_GE(slider.x, 1280);
            const auto before = properties.gammaRamp(1);
            slider.width /= part;
            desktop.click(slider);
            const auto builtInUntouched = [&] {
                return properties.gammaRamp(0) == builtInRamp && properties.backlight(0) == usualBacklight;
            };
            desktop.waitUntil("a display adjusted",
                              [&] { return properties.gammaRamp(1) != before || !builtInUntouched(); });
            EXPECT_NE(properties.gammaRamp(1), before);
            EXPECT_TRUE(builtInUntouched());
        }
        desktop.saveScreenshot(desktop.snapshotFolder() / (appearance == dark ? "sliders-on-second-display-dark.png"
                                                                              : "sliders-on-second-display.png"));
        desktop.chooseFromStatusMenu({"Quit"});
        EXPECT_EQ(application.wait(), 0);
    }
}

TEST_F(WindowsAndDisplaysTest, DimmedDisplaysComeBackWithAKeyThatReachesNoApplication) {
    const auto original = properties.gammaRamp(1);
    start();
    const ChildProcess& document = desktop.launchWindow("Document");
    const std::string documentWindow = desktop.xdotool({"getwindowfocus", "-f"});
    desktop.xdotool({"key", "ctrl+super+d"});
    waitForBacklight(0);
    desktop.waitUntil("the key catcher", [&] { return desktop.xdotool({"getwindowfocus", "-f"}) != documentWindow; });
    EXPECT_EQ(properties.gammaRamp(1).back(), 0);

    desktop.xdotool({"key", "x"});
    waitForBacklight(usualBacklight);
    desktop.waitUntil("the gamma table", [&] { return properties.gammaRamp(1) == original; });
    desktop.waitUntil("the focus", [&] { return desktop.xdotool({"getwindowfocus", "-f"}) == documentWindow; });
    EXPECT_THAT(document.log(), Not(testing::ContainsRegex("KeyPress event[^\n]*\n[^\n]*\n[^\n]*keysym 0x78")));
}

TEST_F(WindowsAndDisplaysTest, SleepLightsTheBuiltInDisplayAndWakingStartsACycleThatDarkensIt) {
    const MockPowerServices services(desktop.bus());
    server.plugIn("DUMMY1", 0);
    start();
    waitForBacklight(0);
    desktop.waitUntil("the sleep lock", [&] { return services.isSleepDelayed(); });

    services.announceSleep(true);
    desktop.waitUntil("leave to sleep", [&] { return !services.isSleepDelayed(); });
    EXPECT_EQ(properties.backlight(0), usualBacklight);
    services.announceSleep(false);
    waitForDiagnostic("wake first built-in detected");
    waitForBacklight(0);
}

} // namespace
} // namespace parvex::test
