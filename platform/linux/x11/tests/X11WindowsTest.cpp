#include "platform/linux/x11/tests/X11DesktopFixture.h"
#include "tests/desktop/PrivateDesktop.h"

#include <csignal>

namespace parvex::platform {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

class X11WindowsTest : public X11DesktopFixture {
protected:
    Window windowCalled(std::string_view title) { return Window{std::stoul(desktop.waitForWindow(title))}; }

    /// As 0xRRGGBB.
    std::uint32_t pixelAt(std::int16_t x, std::int16_t y) {
        X11Connection& connection = *x11.connection;
        const auto image =
            connection.reply(xcb_get_image_reply, xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                                connection.root(), x, y, 1, 1, ~0U));
        return readLittleEndian<std::uint32_t>({xcb_get_image_data(image.get()), 4}) & 0xFFFFFF;
    }

    test::PrivateDesktop desktop{{.display = server.display()}};
    test::ChildProcess& program = desktop.launchWindow("One");
    const int process = program.identifier();
    const Window window = windowCalled("One");
};

TEST_F(X11WindowsTest, FramesCountFromThePrimaryScreenAndReadBackAtOnce) {
    server.plugIn("DUMMY1", 1280, 100);
    server.xrandr({"--output", "DUMMY1", "--primary"});
    ASSERT_TRUE(runUntil([&] { return x11.screens.all().front().name == "DUMMY1"; }));
    const auto screens = x11.screens.all();
    EXPECT_EQ(screens.at(0).visibleFrame, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(screens.at(1).frame, (Rect{-1280, 100, 1280, 800}));
    EXPECT_TRUE(screens.at(1).isMain);

    x11.manager.request(static_cast<xcb_window_t>(window), "_NET_WM_STATE",
                        {1, x11.connection->atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                         x11.connection->atom("_NET_WM_STATE_MAXIMIZED_VERT")});
    EXPECT_EQ(x11.windows.windowFrame(window)->width, 1280);
    EXPECT_TRUE(x11.windows.setSize(window, {500, 400}));
    EXPECT_TRUE(x11.windows.setPosition(window, {30, 40}));
    EXPECT_EQ(x11.windows.windowFrame(window), (Rect{30, 40, 500, 400}));
    EXPECT_EQ(desktop.frameOf("One"), (Rect{1310, 140, 500, 400}));
    EXPECT_TRUE(runUntil([&] { return x11.screens.all().front().isMain; }));
}

TEST_F(X11WindowsTest, AHiddenApplicationIsNotMinimizedAndComesBackWhenActivated) {
    const int other = desktop.launchWindow("Two").identifier();
    ASSERT_TRUE(x11.applications.hide(process));
    EXPECT_FALSE(x11.windows.isWindowMinimized(window));
    EXPECT_EQ(desktop.findWindow("One"), std::nullopt);
    catchUp();
    EXPECT_THAT(x11.applications.all(), Contains(Field(&Application::isHidden, true)));
    EXPECT_EQ(x11.applications.frontmost()->processIdentifier, other);

    x11.applications.activate(process);
    EXPECT_TRUE(runUntil([&] { return x11.applications.frontmost()->processIdentifier == process; }));
    EXPECT_TRUE(runUntilAnnounced(SystemEvent::applicationDidUnhide));

    ASSERT_TRUE(x11.applications.hide(process));
    catchUp();
    desktop.xdotool({"windowactivate", std::to_string(static_cast<xcb_window_t>(window))});
    EXPECT_TRUE(runUntilAnnounced(SystemEvent::applicationDidUnhide));

    desktop.xdotool({"windowminimize", "--sync", desktop.waitForWindow("One")});
    EXPECT_TRUE(runUntil([&] { return x11.windows.isWindowMinimized(window); }));
    EXPECT_THAT(x11.windows.windowsOfApplication(process), ElementsAre(window));
    x11.windows.unminimize(window);
    EXPECT_FALSE(x11.windows.isWindowMinimized(window));
}

TEST_F(X11WindowsTest, ListsFrontToBackAndAVanishedWindowIsAbsent) {
    const int other = desktop.launchWindow("Two").identifier();
    const WindowNumber number = x11.windows.windowNumber(window).value();
    EXPECT_THAT(x11.windowList.windowsAbove(number).value(),
                ElementsAre(Field(&WindowDescription::layer, windowLayers::dock),
                            Field(&WindowDescription::ownerProcessIdentifier, other)));
    x11.windows.raise(window);
    EXPECT_EQ(x11.windowList.onScreenWindows()->at(1).bounds, desktop.frameOf("One"));

    std::set<WindowEvent> events;
    const auto observing = x11.windows.observeWindow(window, [&](WindowEvent event) { events.insert(event); });
    x11.windows.setPosition(window, {10, 50});
    x11.windows.setSize(window, {300, 300});
    catchUp();
    program.signal(SIGKILL);
    EXPECT_TRUE(runUntilAnnounced(SystemEvent::applicationDidTerminate));
    EXPECT_THAT(events, testing::IsSupersetOf({WindowEvent::moved, WindowEvent::resized, WindowEvent::destroyed}));

    EXPECT_EQ(x11.windows.windowFrame(window), std::nullopt);
    EXPECT_FALSE(x11.windows.setSize(window, {300, 300}));
    EXPECT_EQ(x11.windows.windowOfApplication(process, WindowRole::main).status, WindowLookup::noSuchWindow);
    EXPECT_FALSE(x11.applications.isRunning(process));
}

TEST_F(X11WindowsTest, AHotKeyFiresOnceAPressWhateverTheLocksAndIsNotShared) {
    constexpr auto flags = modifiers::command | modifiers::option;
    Subscription registration = x11.hotKeys.registerHotKey(keys::space, flags, {.number = 7});
    EXPECT_FALSE(x11.hotKeys.registerHotKey(keys::space, flags, {}));
    const auto rivalConnection = X11Connection::open(core.runLoop, server.display());
    X11HotKeys rival(*rivalConnection, core.scheduler);
    EXPECT_FALSE(rival.registerHotKey(keys::space, flags, {}));

    int pressCount = 0;
    int repeatCount = 0;
    const auto presses = x11.hotKeys.observePresses([&](HotKeyIdentifier key) { pressCount += key.number == 7; });
    desktop.xdotool({"key", "super+alt+space", "Num_Lock", "super+alt+space", "Caps_Lock", "super+alt+space"});
    catchUp();
    EXPECT_EQ(pressCount, 3);

    const auto repeats =
        x11.connection->observeEvents([&](const auto& event) { repeatCount += event.response_type == XCB_KEY_PRESS; });
    desktop.xdotool({"keydown", "super+alt+space"});
    ASSERT_TRUE(runUntil([&] { return repeatCount > 3; }));
    EXPECT_EQ(x11.hotKeys.heldModifiers(), flags);
    EXPECT_TRUE(x11.hotKeys.isKeyDown(keys::space));
    desktop.xdotool({"keyup", "super+alt+space"});
    catchUp();
    EXPECT_EQ(pressCount, 4);
    EXPECT_THAT(program.log(), Not(HasSubstr("space")));
    EXPECT_THAT(x11.hotKeys.pressedKeyCodes(), IsEmpty());

    registration.reset();
    catchUp();
    EXPECT_TRUE(rival.registerHotKey(keys::space, flags, {}));
}

TEST_F(X11WindowsTest, AnOverlayIsSolidWithoutACompositorAndTranslucentWithOne) {
    constexpr std::uint32_t white = 0xFFFFFF;
    const Outline outline{.rect = {5, 5, 90, 90}, .lineWidth = 10, .color = {1, 0, 0}, .strokes = {{.alpha = 0.4}}};
    const Rect frame = flipped({300, 250, 100, 100}, 800);
    const auto overlay = x11.overlays.makeOverlay();
    overlay->draw(frame, outline);
    overlay->show();
    EXPECT_TRUE(runUntil([&] { return pixelAt(305, 300) == 0xFF0000; }));
    EXPECT_EQ(pixelAt(350, 300), white);

    desktop.launch({"xcompmgr"});
    EXPECT_TRUE(runUntil([&] {
        overlay->draw(frame, outline);
        return pixelAt(305, 300) == 0xFF9999;
    }));
    overlay->hide();
    EXPECT_TRUE(runUntil([&] { return pixelAt(305, 300) == white; }));
}

} // namespace
} // namespace parvex::platform
