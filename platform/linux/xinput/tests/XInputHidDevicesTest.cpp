#include "platform/linux/xinput/XInputHidDevices.h"

#include "libs/foundation/SystemCalls.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/input/InputRig.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

using testing::ContainsRegex;

constexpr std::int32_t fixedPointOne = 65536;

class XInputHidDevicesTest : public testing::Test {
protected:
    [[nodiscard]] std::optional<HidService> serviceNamed(std::string_view name) const {
        for (const HidService& service : devices.pointerServices()) {
            if (service.device.product == name) {
                return service;
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] bool runUntil(const std::function<bool()>& condition) {
        return test::waitUntil([&] {
            runLoop.dispatch();
            return condition();
        });
    }

    test::InputRig rig;
    test::TemporaryFolder inputClass;
    SimulatedSystemLog log;
    RunLoop runLoop{log};
    SystemCalls calls;
    FileSystem files{calls};
    std::unique_ptr<X11Connection> connection = X11Connection::open(runLoop, rig.display());
    XInputHidDevices devices{XInput::open(*connection).value(), files, inputClass.path()};
};

TEST_F(XInputHidDevicesTest, AMouseThatIsPluggedInTellsWhoItIs) {
    EXPECT_EQ(devices.pointingDevices().size(), 2U);
    int changeCount = 0;
    const auto observer = devices.observeDevices([&] { ++changeCount; });
    rig.xinput({"disable", "mouseB"});
    ASSERT_TRUE(runUntil([&] { return changeCount > 0 && !serviceNamed("mouseB"); }));

    inputClass.write("e7/device/id/bustype", "0003\n");
    inputClass.write("e7/device/phys", "a\n");
    rig.xinput({"set-prop", "--type=int", "--format=32", "mouseB", "Device Product ID", "1133", "49271"});
    rig.xinput({"set-prop", "--type=int", "--format=8", "mouseB", "Device Node", "47", "101", "55"}); // "/e7"
    rig.xinput({"enable", "mouseB"});
    ASSERT_TRUE(runUntil([&] { return serviceNamed("mouseB").has_value(); }));
    const HidDeviceInfo mouse = devices.deviceOfSender(serviceNamed("mouseB")->id).value();
    EXPECT_EQ(mouse.vendorID, 1133);
    EXPECT_EQ(mouse.productID, 49271);
    EXPECT_EQ(mouse.transport, "USB");
    EXPECT_EQ(mouse.locationID, 0xE40C292C);
}

TEST_F(XInputHidDevicesTest, PropertiesReachTheDriverAndWhatWasReadRestoresThem) {
    using namespace hidProperties;
    rig.xinput(
        {"set-prop", "mouseA", "Coordinate Transformation Matrix", "0", "-0.7", "0", "0.7", "0", "0", "0", "0", "1"});
    rig.xinput({"set-prop", "mouseA", "Device Accel Profile", "2"});
    rig.xinput({"set-prop", "--type=float", "mouseB", "libinput Accel Speed", "-0.333333"});
    rig.xinput({"set-prop", "--type=int", "--format=8", "mouseB", "libinput Accel Profile Enabled", "1", "0", "0"});
    const struct {
        const char* mouse;
        std::string_view key;
        std::int32_t value;
        const char* listed;
    } cases[] = {
        {"mouseA", pointerResolution, 200 * fixedPointOne,
         "Matrix [^\n]*\t0.0+, -2.0+, 0.0+, 2.0+, 0.0+, 0.0+, 0.0+, 0.0+, 1"},
        {"mouseA", useLinearScaling, 1, "Device Accel Profile [^\n]*\t-1"},
        {"mouseA", mouseAcceleration, 2 * 45056, "Velocity Scaling [^\n]*\t20.0"},
        {"mouseB", mouseAcceleration, 40 * fixedPointOne, "libinput Accel Speed [^\n]*\t1.0"},
        {"mouseB", mouseAcceleration, 45056, "libinput Accel Speed [^\n]*\t0.0+\n"},
        {"mouseB", useLinearScaling, 1, "Profile Enabled [^\n]*\t0, 1, 0"},
    };
    for (const auto& [mouse, key, value, listed] : cases) {
        SCOPED_TRACE(listed);
        const SenderID service = serviceNamed(mouse).value().id;
        const std::string before = rig.xinput({"list-props", mouse});
        const std::int32_t original = devices.integerProperty(service, key).value();
        runLoop.dispatch();
        bool wasTold = false;
        const auto observer = devices.observeProperty(key, [&] { wasTold = true; });

        devices.setProperty(service, key, value);
        EXPECT_FALSE(wasTold);
        EXPECT_THAT(rig.xinput({"list-props", mouse}), ContainsRegex(listed));
        EXPECT_TRUE(runUntil([&] { return wasTold; }));

        devices.setProperty(service, key, original);
        EXPECT_EQ(rig.xinput({"list-props", mouse}), before);
    }
}

} // namespace
} // namespace parvex::platform
