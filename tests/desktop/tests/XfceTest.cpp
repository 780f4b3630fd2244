#include "libs/foundation/Text.h"
#include "tests/desktop/DummyXorg.h"
#include "tests/desktop/PrivateDesktop.h"

#include <regex>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

using Session = PrivateDesktop::Session;

/// Xfce as its users run it: xfwm4, its settings store and xfce4-panel's Status Tray.
class XfceTest : public testing::Test {
public:
    enum class Panel { first, later, absent };
    /// With two, the panel stands on the first, and the toolkit no longer knows what it reserves.
    enum class Displays { one, two };

protected:
    /// Most tests start the panel after the application. Either way the icon is a window of ours, which the status
    /// menu test helpers find.
    void start(Panel panel = Panel::later, PrivateDesktop::Appearance appearance = PrivateDesktop::Appearance::light,
               int scale = 1, Displays displays = Displays::one) {
        if (displays == Displays::two) {
            server.emplace();
            server->plugIn("DUMMY1", 1280);
        }
        desktop.emplace(PrivateDesktop::Options{
            .appearance = appearance,
            .tray = panel == Panel::first ? PrivateDesktop::Tray::present : PrivateDesktop::Tray::absent,
            .session = Session::xfce,
            .scale = scale,
            .display = server ? std::optional(server->display()) : std::nullopt,
        });
        application = &desktop->launchApplication();
        desktop->waitUntil("the launch", [&] { return text::contains(application->log(), "application did launch"); });
        if (panel == Panel::later) {
            desktop->startTray();
        }
    }

    /// The row's status beside its title, or nothing.
    bool isMarkedUnavailable(std::string_view title) {
        const auto controls = desktop->controls();
        const auto row = std::ranges::find(controls, title, &Control::name);
        return row != controls.end() && std::ranges::any_of(controls, [&](const Control& control) {
                   return control.name == "Unavailable" && std::abs(control.y - row->y) < row->height;
               });
    }

    /// Turns to the theme for large screens, whose title bar of 58 pixels leaves our tallest windows no room at
    /// 1280 x 800, once a window of another program shows its frame.
    void useTheLargeTheme() {
        desktop->launchWindow("Document");
        desktop->xfconfQuery({"-c", "xfwm4", "-p", "/general/theme", "-n", "-t", "string", "-s", "Default-xhdpi"});
        desktop->waitUntil("the large theme", [&] {
            return text::contains(desktop->run({"xprop", "-name", "Document", "_NET_FRAME_EXTENTS"}), "12, 12, 58, 12");
        });
    }

    /// Waits until the window's frame lies between the top and the bottom of the work area, which it returns.
    Rect waitUntilInsideTheWorkArea(std::string_view title) {
        const Rect area = desktop->workArea();
        desktop->waitUntil("the window inside the work area", [&] {
            const Rect frame = desktop->frameOf(title);
            return frame.y >= area.y && frame.y + frame.height <= area.y + area.height;
        });
        return area;
    }

    std::optional<DummyXorg> server;
    std::optional<PrivateDesktop> desktop;
    ChildProcess* application = nullptr;
};

TEST_F(XfceTest, TheFirstArrangementOfATerminalIsExact) {
    start();
    desktop->launch({"xfce4-terminal", "--disable-server", "--title", "Terminal", "--geometry", "80x24+40+60"});
    desktop->xdotool({"windowactivate", "--sync", desktop->waitForWindow("Terminal")});
    const Rect area = desktop->workArea();

    // It counts its size in cells, and fits itself to whole ones when their count changes.
    desktop->xdotool({"key", "ctrl+alt+Return"});
    desktop->waitForFrame("Terminal", area);
    desktop->xdotool({"key", "ctrl+alt+Left"});
    desktop->waitForFrame("Terminal", {area.x, area.y, std::floor(area.width / 2), area.height});
}

/// The numbers of every match of `pattern` in `text`, a match at a time.
std::vector<std::vector<double>> numbersOf(const std::string& text, const std::string& pattern) {
    std::vector<std::vector<double>> matches;
    const std::regex expression(pattern);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression); match != std::sregex_iterator();
         ++match) {
        std::vector<double> numbers;
        for (std::size_t index = 1; index < match->size(); ++index) {
            numbers.push_back(std::stod((*match)[index]));
        }
        matches.push_back(numbers);
    }
    return matches;
}

/// The display less the strips that the panel reserves across it, as its struts say.
Rect workAreaOf(PrivateDesktop& desktop, const Rect& display, double rootWidth, double rootHeight) {
    const std::string property =
        desktop.run({"xprop", "-id", desktop.waitForWindow("xfce4-panel"), "_NET_WM_STRUT_PARTIAL"});
    const auto struts = numbersOf(property, R"(= (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), )"
                                            R"((\d+), (\d+), (\d+), (\d+))");
    if (struts.size() != 1) {
        throw std::runtime_error("The panel reserves no edge: " + property);
    }
    const std::vector<double>& strut = struts.front();
    // Left, right, top and bottom: each a width, and later its first and last pixel along that edge.
    const auto crosses = [&](int edge, double start, double length) {
        return strut[edge] > 0 && strut[4 + 2 * edge] < start + length && strut[5 + 2 * edge] >= start;
    };
    double left = display.x;
    double top = display.y;
    double right = display.x + display.width;
    double bottom = display.y + display.height;
    if (crosses(0, display.y, display.height)) {
        left = std::max(left, strut[0]);
    }
    if (crosses(1, display.y, display.height)) {
        right = std::min(right, rootWidth - strut[1]);
    }
    if (crosses(2, display.x, display.width)) {
        top = std::max(top, strut[2]);
    }
    if (crosses(3, display.x, display.width)) {
        bottom = std::min(bottom, rootHeight - strut[3]);
    }
    return {left, top, right - left, bottom - top};
}

/// Two displays side by side under xfwm4, the panel on the first only, so that the second's work area is all of it.
/// The parameter is the display that the terminal starts on, counted from the left.
class XfceTwoDisplaysTest : public testing::TestWithParam<std::size_t> {};

TEST_P(XfceTwoDisplaysTest, TheFirstArrangementOfATerminalIsExact) {
    DummyXorg server;
    server.plugIn("DUMMY1", 1280);
    PrivateDesktop desktop(
        {.tray = PrivateDesktop::Tray::absent, .session = Session::xfce, .display = server.display()});
    ChildProcess& application = desktop.launchApplication();
    desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    desktop.startTray();

    auto monitors = numbersOf(server.xrandr({"--listmonitors"}), R"((\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))");
    ASSERT_EQ(monitors.size(), 2U);
    std::ranges::sort(monitors, {}, [](const std::vector<double>& monitor) { return monitor[2]; });
    double rootWidth = 0;
    double rootHeight = 0;
    for (const auto& monitor : monitors) {
        rootWidth = std::max(rootWidth, monitor[2] + monitor[0]);
        rootHeight = std::max(rootHeight, monitor[3] + monitor[1]);
    }
    const std::vector<double>& monitor = monitors.at(GetParam());
    const Rect display{monitor[2], monitor[3], monitor[0], monitor[1]};
    desktop.launch({"xfce4-terminal", "--disable-server", "--title", "Terminal", "--geometry",
                    fmt::format("80x24+{}+{}", display.x + 40, display.y + 60)});
    desktop.xdotool({"windowactivate", "--sync", desktop.waitForWindow("Terminal")});
    const Rect area = workAreaOf(desktop, display, rootWidth, rootHeight);

    desktop.xdotool({"key", "ctrl+alt+Return"});
    desktop.waitForFrame("Terminal", area);
    desktop.xdotool({"key", "ctrl+alt+Left"});
    desktop.waitForFrame("Terminal", {area.x, area.y, std::floor(area.width / 2), area.height});
}

INSTANTIATE_TEST_SUITE_P(Displays, XfceTwoDisplaysTest, testing::Values(0U, 1U),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return info.param == 0 ? "first" : "second";
                         });

TEST_F(XfceTest, AShortcutThatTheWindowManagerLetsGoIsTaken) {
    start();
    desktop->chooseFromStatusMenu({"Global Shortcuts..."});
    desktop->waitForControl("Top Half");
    desktop->waitUntil("xfwm4's keys marked", [&] { return isMarkedUnavailable("Top Half"); });
    EXPECT_TRUE(isMarkedUnavailable("Bottom Half"));

    // While the window stays open.
    desktop->xfconfQuery({"-c", "xfce4-keyboard-shortcuts", "-r", "-p", "/xfwm4/custom/<Primary><Alt>Up"});
    desktop->waitUntil("the freed key taken", [&] { return !isMarkedUnavailable("Top Half"); });
    EXPECT_TRUE(isMarkedUnavailable("Bottom Half"));

    desktop->launchWindow("Document");
    const Rect area = desktop->workArea();
    desktop->xdotool({"key", "ctrl+alt+Up"});
    desktop->waitForFrame("Document", {area.x, area.y, area.width, std::floor(area.height / 2)});
}

TEST_F(XfceTest, AWindowTallerThanTheWorkAreaIsShortenedToItAndScrolls) {
    start();
    useTheLargeTheme();

    desktop->chooseFromStatusMenu({"Global Shortcuts..."});
    desktop->waitForControl("Reset Defaults");
    const Rect area = waitUntilInsideTheWorkArea("Parvex Pro");
    const Control close = desktop->waitForControl("Close");
    EXPECT_LE(close.y + close.height, area.y + area.height);

    // Where the user moves it then, partly off the screen, it stays. Once the menu is open the application has seen
    // the move, and once the other window has moved the window manager has done what the application asked before.
    const std::string window = desktop->waitForWindow("Parvex Pro");
    desktop->xdotool({"windowmove", "--sync", window, "-300", "300"});
    desktop->openStatusMenu();
    desktop->xdotool({"windowmove", "--sync", desktop->waitForWindow("Document"), "10", "100"});
    const Rect moved = desktop->frameOf("Parvex Pro");
    EXPECT_LT(moved.x, area.x);
    EXPECT_GT(moved.y + moved.height, area.y + area.height);
}

TEST_F(XfceTest, AWindowOfFixedSizeTallerThanTheWorkAreaIsShortenedToItAndScrolls) {
    start();
    useTheLargeTheme();

    // File Manager Context Menus is as tall as the screen, and the user cannot resize it.
    desktop->chooseFromStatusMenu({"File Manager Context Menus", "File Manager Actions..."});
    desktop->waitForControl("Menu Items");
    const Rect area = waitUntilInsideTheWorkArea("File Manager Context Menus");
    const Control done = desktop->waitForControl("Done");
    EXPECT_LE(done.y + done.height, area.y + area.height);
}

struct StatusMenuCase {
    std::string name;
    XfceTest::Panel panel;
    PrivateDesktop::Appearance appearance;
    int scale = 1;
    XfceTest::Displays displays = XfceTest::Displays::one;
};

class XfceStatusMenuTest : public XfceTest, public testing::WithParamInterface<StatusMenuCase> {};

// With the panel first, the toolkit's own icon would be a status item on the session bus, whose right button the
// panel keeps for its own menu.
TEST_P(XfceStatusMenuTest, EitherButtonOpensTheStatusMenuAgainstThePanel) {
    start(GetParam().panel, GetParam().appearance, GetParam().scale, GetParam().displays);
    const Rect area = desktop->workArea();
    for (const int button : {1, 3}) {
        desktop->clickStatusItem(button);
        desktop->waitForControl("Quit", Control::Place::menu);
        int top = INT_MAX;
        for (const Control& row : desktop->controls()) {
            if (row.place == Control::Place::menu && row.windowTitle.empty()) {
                top = std::min(top, row.y);
                EXPECT_GE(row.x, area.x) << row.name;
                EXPECT_LE(row.x + row.width, area.x + area.width) << row.name;
                EXPECT_LE(row.y + row.height, area.y + area.height) << row.name;
            }
        }
        // The menu's frame and its first row's margin lie between the panel's edge and the first row.
        EXPECT_GE(top, area.y);
        EXPECT_LE(top, area.y + 10);
        desktop->saveScreenshot(desktop->snapshotFolder() /
                                fmt::format("xfce-{}-button{}.png", GetParam().name, button));
        desktop->xdotool({"key", "Escape"});
        desktop->waitUntil("the menu to close", [&] { return !desktop->isMenuOpen(); });
    }
    // Ours is the one icon: the toolkit's own would have found the same tray and stood beside it.
    EXPECT_THAT(desktop->controls(),
                testing::Not(testing::Contains(testing::Field(&Control::place, Control::Place::tray))));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, XfceStatusMenuTest,
    testing::Values(StatusMenuCase{"panelFirst", XfceTest::Panel::first, PrivateDesktop::Appearance::light},
                    StatusMenuCase{"panelLater", XfceTest::Panel::later, PrivateDesktop::Appearance::light},
                    StatusMenuCase{"panelFirstDark", XfceTest::Panel::first, PrivateDesktop::Appearance::dark},
                    StatusMenuCase{"panelLaterDark", XfceTest::Panel::later, PrivateDesktop::Appearance::dark},
                    StatusMenuCase{"panelFirstTwoDisplays", XfceTest::Panel::first, PrivateDesktop::Appearance::light,
                                   1, XfceTest::Displays::two},
                    StatusMenuCase{"panelLaterTwoDisplaysDark", XfceTest::Panel::later,
                                   PrivateDesktop::Appearance::dark, 1, XfceTest::Displays::two},
                    // The tray counts in pixels, the toolkit in points twice their size.
                    StatusMenuCase{"panelFirstScaled", XfceTest::Panel::first, PrivateDesktop::Appearance::light, 2}),
    [](const testing::TestParamInfo<StatusMenuCase>& info) { return info.param.name; });

// The icon is drawn by us, so it changes only when we draw it again.
TEST_F(XfceTest, TheIconInThePanelShowsThatTheDisplaysAreDimmedUntilAKeyIsPressed) {
    start(Panel::first);
    const Control icon = desktop->waitForStatusItem();
    const auto iconPixels = [&] {
        const std::string area = fmt::format("{}x{}+{}+{}", icon.width, icon.height, icon.x, icon.y);
        return desktop->run({"import", "-silent", "-window", "root", "-crop", area, "txt:-"});
    };
    desktop->waitUntil("the icon to be drawn", [&] { return text::contains(iconPixels(), "srgb(59,111,224)"); });
    const std::string usual = iconPixels();

    desktop->chooseFromStatusMenu({"Dim Displays"});
    desktop->waitUntil("the icon to change", [&] { return iconPixels() != usual; });
    desktop->xdotool({"key", "shift"});
    desktop->waitUntil("the usual icon", [&] { return iconPixels() == usual; });
}

TEST_F(XfceTest, TheNoteThatThereIsNoTrayGoesWhenThePanelComes) {
    start(Panel::absent);
    const std::string note = "There is no tray on this desktop";
    desktop->waitForControl(note);
    desktop->startTray();
    desktop->waitUntil("the note to go",
                       [&] { return std::ranges::count(desktop->controls(), note, &Control::name) == 0; });
    desktop->openStatusMenu();
    desktop->waitForControl("Quit", Control::Place::menu);
}

/// Its own session of xfwm4 alone, so that the test starts only what it needs.
constexpr std::string_view xfceSessionChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array"><value type="string" value="xfwm4"/></property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
)";

// The program starts at login through its autostart entry, as its login item does; a session that the session
// manager saved and restored would start a second copy, and hand the first one the session's own options.
TEST(XfceSessionTest, ASavedSessionLeavesTheProgramToItsAutostartEntry) {
    PrivateDesktop desktop({.tray = PrivateDesktop::Tray::absent, .session = PrivateDesktop::Session::bare});
    const Path config = desktop.home() / ".config";
    std::filesystem::create_directories(config / "xfce4/xfconf/xfce-perchannel-xml");
    writeFile(config / "xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml", xfceSessionChannel);
    std::filesystem::create_directories(config / "autostart");
    for (const auto& entry : std::filesystem::directory_iterator("/etc/xdg/autostart")) {
        writeFile(config / "autostart" / entry.path().filename(), "[Desktop Entry]\nHidden=true\n");
    }
    writeFile(config / "autostart/com.vellomarco.ParvexPro.desktop",
              fmt::format("[Desktop Entry]\nType=Application\nName=Parvex Pro\nExec={}\n",
                          text::shellQuoted(PrivateDesktop::applicationProgram().string())));

    desktop.launch({"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"});
    desktop.waitUntil("the settings store", [&] { return desktop.bus().hasService("org.xfce.Xfconf"); });
    const ChildProcess& session = desktop.launch({"xfce4-session"});
    desktop.waitUntil("the launch", [&] { return text::contains(session.log(), "application did launch"); });
    const auto askTheSessionManager = [&](const std::string& call) {
        std::vector<std::string> arguments{"dbus-send", "--session", "--print-reply", "--dest=org.xfce.SessionManager",
                                           "/org/xfce/SessionManager"};
        for (const std::string_view word : text::split(call, ' ', text::EmptyPieces::drop)) {
            arguments.emplace_back(word);
        }
        return desktop.run(arguments);
    };
    // It takes a checkpoint only once it has started the whole session and is idle. It calls the session started
    // when its programs have joined or a while has passed, and on a busy machine the window manager may join later:
    // a checkpoint before that saves a session without it, and one before the program joins tells nothing.
    const auto clientPrograms = [&] {
        std::string programs;
        static const std::regex client(R"rx(object path "([^"]+)")rx");
        const std::string clients = askTheSessionManager("org.xfce.Session.Manager.ListClients");
        for (auto match = std::sregex_iterator(clients.begin(), clients.end(), client); match != std::sregex_iterator();
             ++match) {
            programs += desktop.run({"dbus-send", "--session", "--print-reply", "--dest=org.xfce.SessionManager",
                                     (*match)[1], "org.xfce.Session.Client.GetSmProperties", "array:string:Program"});
        }
        return programs;
    };
    desktop.waitUntil("the session to start with the window manager and the program", [&] {
        if (!desktop.bus().hasService("org.xfce.SessionManager") ||
            !text::contains(askTheSessionManager("org.xfce.Session.Manager.GetState"), "uint32 1")) {
            return false;
        }
        const std::string programs = clientPrograms();
        return text::contains(programs, "\"xfwm4\"") && text::contains(programs, "ParvexPro");
    });
    askTheSessionManager("org.xfce.Session.Manager.Checkpoint string:");
    const Path sessions = desktop.home() / ".cache/sessions";
    std::string saved;
    desktop.waitUntil("the saved session", [&] {
        if (!std::filesystem::is_directory(sessions)) {
            return false;
        }
        // The session manager writes a file aside, which goes when it is renamed over the saved session.
        for (const auto& file : std::filesystem::directory_iterator(sessions)) {
            if (const std::string name = file.path().filename().string();
                name.starts_with("xfce4-session-") && !name.ends_with(".bak") && !name.ends_with(".tmp")) {
                saved = readFile(file.path());
            }
        }
        return text::contains(saved, "Program=xfwm4");
    });
    EXPECT_THAT(saved, testing::Not(testing::HasSubstr("ParvexPro")));
}

} // namespace
} // namespace parvex::test
