#include "platform/linux/x11/X11SystemTray.h"

#include "platform/linux/x11/tests/XRequestInterceptor.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

namespace parvex::platform {
namespace {

class X11SystemTrayTest : public testing::Test {
protected:
    bool runUntil(const std::function<bool()>& condition) {
        return test::waitUntil([&] {
            runLoop.dispatch();
            return condition();
        });
    }

    /// As 0xRRGGBB.
    std::uint32_t pixelAt(double x, double y) {
        const auto image = connection->reply(
            xcb_get_image_reply, xcb_get_image(connection->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(),
                                               static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0U));
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof(pixel));
        return pixel & 0xFFFFFF;
    }

    static bool isHalfRedOverLightGrey(std::uint32_t pixel) {
        const auto isNear = [](std::uint32_t value, std::uint32_t expected) {
            return value + 2 >= expected && value <= expected + 2;
        };
        return isNear(pixel >> 16, 0xf6) && isNear((pixel >> 8) & 0xff, 0x76) && isNear(pixel & 0xff, 0x76);
    }

    SimulatedSystemLog log;
    RunLoop runLoop{log};
    test::PrivateDesktop desktop{{.tray = test::PrivateDesktop::Tray::absent}};
    const std::string display = *desktop.environment().at("DISPLAY");
    std::unique_ptr<X11Connection> connection = X11Connection::open(runLoop, display);
    X11SystemTray tray{connection.get()};
};

TEST_F(X11SystemTrayTest, ATrayThatComesTakesInAnIconDrawnAtItsSizeThatEitherButtonClicks) {
    EXPECT_FALSE(tray.isPresent());
    EXPECT_EQ(tray.addIcon({}), nullptr);
    int changeCount = 0;
    const Subscription counting = tray.observe([&] { ++changeCount; });

    desktop.startTray();
    ASSERT_TRUE(runUntil([&] { return tray.isPresent(); }));
    EXPECT_EQ(changeCount, 1);

    // Half of red over the tray's own light grey.
    std::vector<std::pair<int, int>> sizes;
    int clickCount = 0;
    const auto icon = tray.addIcon({
        .name = "Tray Test",
        .draw =
            [&](int width, int height) {
                sizes.emplace_back(width, height);
                return TrayPixels{width, height, std::vector<std::uint32_t>(std::size_t(width * height), 0x80800000)};
            },
        .clicked = [&] { ++clickCount; },
    });
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(runUntil([&] { return !icon->frame().isEmpty() && !sizes.empty(); }));
    const Rect frame = icon->frame();
    EXPECT_EQ(sizes.back(), std::pair(int(frame.width), int(frame.height)));
    const Point center = frame.center();
    EXPECT_TRUE(runUntil([&] { return isHalfRedOverLightGrey(pixelAt(center.x, center.y)); }))
        << std::hex << pixelAt(center.x, center.y);

    const std::string x = std::to_string(int(center.x));
    const std::string y = std::to_string(int(center.y));
    desktop.xdotool({"mousemove", x, y, "click", "1"});
    EXPECT_TRUE(runUntil([&] { return clickCount == 1; }));
    desktop.xdotool({"click", "3"});
    EXPECT_TRUE(runUntil([&] { return clickCount == 2; }));
    // The wheel turned over the icon is no click; the press that follows it is.
    desktop.xdotool({"click", "4", "click", "5", "click", "6", "click", "7", "click", "1"});
    ASSERT_TRUE(runUntil([&] { return clickCount >= 3; }));
    EXPECT_EQ(clickCount, 3);
}

TEST_F(X11SystemTrayTest, ATrayThatGoesIsNoLongerThereAndTheNextTakesInANewIcon) {
    test::ChildProcess& first = desktop.startTray();
    ASSERT_TRUE(runUntil([&] { return tray.isPresent(); }));
    int changeCount = 0;
    const Subscription counting = tray.observe([&] { ++changeCount; });

    first.signal(SIGTERM);
    ASSERT_TRUE(runUntil([&] { return !tray.isPresent(); }));
    EXPECT_EQ(changeCount, 1);
    EXPECT_EQ(tray.addIcon({}), nullptr);

    desktop.startTray();
    ASSERT_TRUE(runUntil([&] { return tray.isPresent(); }));
    EXPECT_EQ(changeCount, 2);
    bool isDrawn = false;
    const auto icon = tray.addIcon({
        .name = "Tray Test",
        .draw =
            [&](int width, int height) {
                isDrawn = true;
                return TrayPixels{width, height, std::vector<std::uint32_t>(std::size_t(width * height), 0x80800000)};
            },
    });
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(runUntil([&] { return isDrawn && !icon->frame().isEmpty(); }));
}

// A tray that goes away at that moment sends no notice of its going to a client that only then watches its window.
TEST_F(X11SystemTrayTest, ATrayThatGoesBetweenTheQuestionOfItsOwnerAndTheWatchOfItIsKnownToBeGone) {
    XRequestInterceptor interceptor(display);
    const auto watching = X11Connection::open(runLoop, interceptor.display());
    ASSERT_NE(watching, nullptr);
    X11SystemTray late{watching.get()};
    ASSERT_FALSE(late.isPresent());

    // A tray of the test's own: a window that takes the selection and says so, and is gone before it is watched.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(xcb_connect(display.c_str(), nullptr),
                                                                             xcb_disconnect);
    xcb_connection_t* c = owner.get();
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t manager = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, manager, screen.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = connection->atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(c, manager, selection, XCB_CURRENT_TIME);
    interceptor.holdBack(XCB_CHANGE_WINDOW_ATTRIBUTES, manager, [&] {
        xcb_destroy_window(c, manager);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    });
    xcb_client_message_event_t announcement{};
    announcement.response_type = XCB_CLIENT_MESSAGE;
    announcement.format = 32;
    announcement.window = screen.root;
    announcement.type = connection->atom("MANAGER");
    announcement.data.data32[0] = XCB_CURRENT_TIME;
    announcement.data.data32[1] = selection;
    announcement.data.data32[2] = manager;
    xcb_send_event(c, 0, screen.root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announcement));
    xcb_flush(c);

    ASSERT_TRUE(runUntil([&] { return interceptor.hasHeldBack(); }));
    EXPECT_FALSE(late.isPresent());
    EXPECT_EQ(late.addIcon({}), nullptr);

    desktop.startTray();
    EXPECT_TRUE(runUntil([&] { return late.isPresent(); }));
}

} // namespace
} // namespace parvex::platform
