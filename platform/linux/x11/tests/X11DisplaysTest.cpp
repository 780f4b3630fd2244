#include "platform/linux/x11/tests/X11DesktopFixture.h"
#include "tests/desktop/OutputProperties.h"

#include <numeric>

#include <sys/socket.h>

namespace parvex::platform {
namespace {

using testing::ElementsAre;

Bytes edidOf(std::uint8_t serialNumber) {
    Bytes edid{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34, 0x78, 0x56, serialNumber};
    edid.resize(72);
    append(edid, Bytes{0, 0, 0, 0xFC, 0});
    append(edid, asBytes("Studio 27\n   "));
    edid.resize(Edid::blockSize);
    edid.back() = static_cast<std::uint8_t>(-std::accumulate(edid.begin(), edid.end(), 0));
    return edid;
}

/// A built-in display on the right of an external one.
class X11DisplaysTest : public X11DesktopFixture {
protected:
    X11DisplaysTest() {
        server.plugIn("DUMMY1", 0);
        server.xrandr({"--output", "DUMMY0", "--right-of", "DUMMY1"});
        properties.makeBuiltIn(0);
        properties.setEdid(1, edidOf(1));
        catchUp();
        builtIn = displays.onlineDisplays().at(0);
        external = displays.onlineDisplays().at(1);
    }

    DisplayMode modeOf(DisplayId display, int width, double refreshRate) {
        const auto modes = displays.modes(display).value();
        return *std::ranges::find_if(modes,
                                     [&](auto mode) { return mode.width == width && mode.refreshRate == refreshRate; });
    }

    test::OutputProperties properties{server};
    Displays& displays = x11.displays;
    DisplayId builtIn = 0;
    DisplayId external = 0;
};

TEST_F(X11DisplaysTest, KnowsADisplayByItsEdidWhereverItIsPluggedIn) {
    const DisplayInfo info = displays.info(external).value();
    EXPECT_EQ(std::tuple(info.name, info.vendorId, info.productId, info.serialNumber, info.isBuiltIn),
              std::tuple("Studio 27", 0x1234, 0x5678, 1, false));
    EXPECT_TRUE(displays.info(builtIn)->isBuiltIn);

    std::vector<DisplayChanges> changes;
    const auto observing = displays.observeReconfiguration([&](DisplayChanges change) { changes.push_back(change); });
    server.xrandr({"--output", "DUMMY1", "--off", "--set", "non-desktop", "1"});
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_NE(changes.front() & displayChanges::remove, 0);
    EXPECT_EQ(displays.info(external), std::nullopt);

    server.plugIn("DUMMY2", 1280);
    properties.setEdid(2, edidOf(1));
    catchUp();
    EXPECT_EQ(displays.info(displays.onlineDisplays().at(1))->uuid, info.uuid);
}

TEST(EdidTest, RefusesWhatIsShortOrDamaged) {
    Bytes edid = edidOf(1);
    EXPECT_EQ(Edid::parse(ByteView(edid).first(127)), std::nullopt);
    ++edid[20];
    EXPECT_EQ(Edid::parse(edid), std::nullopt);
}

TEST_F(X11DisplaysTest, ANewModeMovesTheNeighbourAndIsAnnouncedOnce) {
    int count = 0;
    const auto observing = displays.observeReconfiguration([&](DisplayChanges) { ++count; });
    ASSERT_EQ(displays.setMode(external, modeOf(external, 1600, 60)), displayStatus::success);
    EXPECT_EQ(displays.info(builtIn)->bounds, (Rect{1600, 0, 1280, 800}));
    EXPECT_THAT(server.xrandr({}), testing::HasSubstr("current 2880 x 900"));
    catchUp();
    EXPECT_TRUE(runUntil([&] { return count > 0; }));
    EXPECT_EQ(count, 1);

    ASSERT_EQ(displays.setMode(external, modeOf(external, 1280, 120)), displayStatus::success);
    EXPECT_EQ(displays.info(external)->mode->refreshRate, 120);
    EXPECT_THAT(server.xrandr({}), testing::HasSubstr("current 2560 x 800"));
    EXPECT_EQ(displays.setMode(external, {.id = 1}), displayStatus::illegalArgument);
}

TEST_F(X11DisplaysTest, AChangeThatFailsHalfwayIsUndone) {
    const OutputLayout before = x11.outputs.layout();
    OutputLayout wanted = before;
    wanted.setMode(external, modeOf(external, 1600, 60));
    wanted.outputs.back().mode->id = 1;
    EXPECT_FALSE(x11.outputs.apply(wanted));
    EXPECT_EQ(x11.outputs.layout().outputs, before.outputs);
    EXPECT_EQ(x11.outputs.layout().rootSize, before.rootSize);
}

TEST_F(X11DisplaysTest, ACopyFollowsItsSourceAndGoesBackToItsPlace) {
    server.xrandr({"--output", "DUMMY0", "--left-of", "DUMMY1"});
    catchUp();
    ASSERT_EQ(displays.setMirroring(builtIn, external), displayStatus::success);
    EXPECT_EQ(displays.info(builtIn)->mirrors, external);
    EXPECT_TRUE(displays.info(external)->isInMirrorSet);
    EXPECT_TRUE(runUntil([&] { return x11.screens.all().size() == 1; }));

    const DisplayMode former = displays.info(external)->mode.value();
    ASSERT_EQ(displays.setMode(external, modeOf(external, 1600, 60)), displayStatus::success);
    EXPECT_EQ(displays.info(builtIn)->mode->width, 1600);
    ASSERT_EQ(displays.setMode(external, former), displayStatus::success);

    ASSERT_EQ(displays.setMirroring(builtIn, std::nullopt), displayStatus::success);
    EXPECT_EQ(displays.info(builtIn)->bounds, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(displays.info(external)->bounds, (Rect{1280, 0, 1280, 800}));
}

TEST_F(X11DisplaysTest, AnOutputThatIsOffIsLitToMirror) {
    server.xrandr({"--output", "DUMMY0", "--off"});
    catchUp();
    EXPECT_FALSE(displays.info(builtIn)->isActive);
    ASSERT_EQ(displays.setMirroring(builtIn, external), displayStatus::success);
    EXPECT_EQ(displays.info(builtIn)->mirrors, external);
}

TEST_F(X11DisplaysTest, AGammaTableIsStretchedToTheRampAndReset) {
    const auto original = properties.gammaRamp(1);
    ASSERT_EQ(x11.displayGamma.write(external, {{0, 0.5}, {0, 1}, {1, 1}}), displayStatus::success);
    EXPECT_EQ(properties.gammaRamp(1).back(), 32768);
    EXPECT_EQ(properties.gammaRamp(0), original);
    EXPECT_THAT(x11.displayGamma.read(external, 3).table.green, ElementsAre(0, testing::FloatNear(0.5, 0.001F), 1));
    x11.displayGamma.resetAll();
    EXPECT_EQ(properties.gammaRamp(1), original);
}

TEST_F(X11DisplaysTest, TheDisplaysSleepWithTheScreenSaver) {
    xcb_force_screen_saver(x11.connection->get(), XCB_SCREEN_SAVER_ACTIVE);
    x11.connection->flush();
    ASSERT_TRUE(runUntilAnnounced(SystemEvent::screensDidSleep));
    EXPECT_TRUE(displays.info(external)->isAsleep);
    xcb_force_screen_saver(x11.connection->get(), XCB_SCREEN_SAVER_RESET);
    x11.connection->flush();
    EXPECT_TRUE(runUntilAnnounced(SystemEvent::screensDidWake));
}

TEST_F(X11DisplaysTest, TheBacklightIsThePropertyOrElseTheKernelsBestDevice) {
    for (const auto& [name, type] : {std::pair("a", "raw\n"), std::pair("b", "firmware\n")}) {
        disk.write(Path("devices") / name / "type", type);
        disk.write(Path("devices") / name / "max_brightness", "200\n");
        disk.write(Path("devices") / name / "brightness", "50\n");
        disk.makeLink(Path("backlight") / name, disk / "devices" / name);
    }
    testing::StrictMock<testing::MockFunction<bool(const std::string&, std::uint32_t)>> logind;
    X11DisplayBacklight backlight(x11.outputs, {core.files, disk / "backlight", logind.AsStdFunction()});
    EXPECT_FALSE(backlight.canChange(external));
    EXPECT_EQ(backlight.write(external, 1), displayStatus::failure);
    EXPECT_EQ(backlight.read(builtIn), 0.25F);
    EXPECT_CALL(logind, Call("b", 150)).WillOnce(testing::Return(true));
    EXPECT_EQ(backlight.write(builtIn, 0.75F), displayStatus::success);

    properties.addBacklight(0, 500);
    EXPECT_EQ(backlight.read(builtIn), 0.5F);
    EXPECT_EQ(backlight.write(builtIn, 0.1F), displayStatus::success);
    EXPECT_EQ(properties.backlight(0), 100);
}

TEST_F(X11DisplaysTest, ADdcChannelIsFoundByItsDisplaysEdid) {
    for (const int index : {2, 3}) {
        server.plugIn(fmt::format("DUMMY{}", index), 1280 * index);
    }
    properties.setEdid(3, edidOf(3));
    catchUp();
    disk.write("drm/card0-DP-1/edid", asText(edidOf(3)));
    disk.makeFolder("drm/card0-DP-1/i2c-9");
    disk.write("drm/card0-HDMI-A-1/edid", asText(edidOf(1)));
    disk.makeFolder("adapter/i2c-dev/i2c-4");
    disk.makeLink("drm/card0-HDMI-A-1/ddc", disk / "adapter");

    std::vector<std::string> opened;
    Descriptor monitor;
    X11DdcBus bus(x11.outputs, core.files, disk / "drm", [&](const std::string& name) {
        std::array<int, 2> ends{};
        socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends.data());
        opened.push_back(name);
        monitor.reset(ends[0]);
        return Descriptor(ends[1]);
    });
    EXPECT_EQ(bus.externalChannelCount(), 3);
    EXPECT_NE(bus.openExternalChannel(2), nullptr);
    EXPECT_EQ(bus.openExternalChannel(1), nullptr);
    const auto channel = bus.openExternalChannel(0);
    ASSERT_THAT(opened, ElementsAre("i2c-9", "i2c-4"));

    std::array<std::uint8_t, 3> buffer{};
    EXPECT_EQ(channel->write({0x37, 0x51}, Bytes{1, 2}), 0);
    EXPECT_EQ(read(monitor.get(), buffer.data(), buffer.size()), 3);
    EXPECT_THAT(buffer, ElementsAre(0x51, 1, 2));
    EXPECT_EQ(write(monitor.get(), "abc", 3) + write(monitor.get(), "d", 1), 4);
    EXPECT_EQ(channel->read({0x37, 0x51}, buffer), 0);
    EXPECT_EQ(asText(buffer), "abc");
    EXPECT_EQ(channel->read({0x37, 0x51}, buffer), EIO);
}

} // namespace
} // namespace parvex::platform
