#include "ParvexPro/input/ScrollFeatureController.h"
#include "ParvexPro/input/tests/InputFixture.h"

namespace parvex::input {
namespace {

using platform::ScrollAxis;

TEST(ScrollRescalingTest, RewritesLinesAndPoints) {
    const std::vector<std::tuple<ScrollAxis, ScrollProfile, ScrollAxis>> rows{
        {{1, 10}, {0, 2}, {2, 20, 2}},
        {{1, 10}, {20, 1}, {3, 30, 3}},
        {{0, 3}, {0, 1.5}, {0, 4.5, 0.45}},
        {{0, 3}, {10, 1}, {1, 13, 1.3}},
        {{-1, -10}, {0, 2.5}, {-3, -25, -2.5}},
        {{-2, -14}, {5, 7, true}, {-2, -25, -2.5}},
        {{0, -0.5}, {0, 7, true}, {-1, -10, -1}},
        {{1, 10}, {0, 0}, {}},
        {{}, {20, 2}, {}},
    };
    for (const auto& [axis, profile, expected] : rows) {
        EXPECT_EQ(rescaled(axis, profile), expected) << axis.pointDelta << " to " << expected.pointDelta;
    }
}

class ScrollTest : public InputFixture {
protected:
    /// The lines that one notch down and one to the side come to.
    std::int64_t scroll(std::optional<platform::SenderID> sender) {
        events.send({.type = platform::InputEvent::Type::scrollWheel,
                     .vertical = {1, 10, 1},
                     .horizontal = {-1, -10, -1},
                     .senderID = sender});
        const auto event = events.takeDelivered().at(0);
        EXPECT_EQ(event.horizontal.lineDelta, -event.vertical.lineDelta);
        return event.vertical.lineDelta;
    }

    platform::SenderID office = devices.plugIn(officeMouse);
    platform::SenderID travel = devices.plugIn(travelMouse);
    platform::SenderID pad = devices.plugIn(trackpad);
    PointerDeviceRegistry registry{devices, machine.scheduler, machine.notifications};
    ScrollFeatureController controller{services, registry};
};

TEST_F(ScrollTest, EachMouseScrollsByItsProfileAndOthersBorrowOne) {
    controller.store().save({true, {{idOf(officeMouse), {0, 2}}, {idOf(travelMouse), {}}}});
    EXPECT_EQ(scroll(pad), 2) << "the only customized profile";

    controller.store().save({true, {{idOf(officeMouse), {0, 2}}, {idOf(travelMouse), {0, 55}}}});
    EXPECT_EQ(scroll(pad), 1);
    EXPECT_EQ(scroll(office), 2);
    EXPECT_EQ(scroll(travel), 10);
    EXPECT_EQ(scroll(pad), 10) << "that of the mouse in use";
    EXPECT_EQ(scroll(std::nullopt), 1);

    controller.stop();
    EXPECT_EQ(scroll(office), 1);
    EXPECT_FALSE(devices.isWatchingDevices());
}

TEST_F(ScrollTest, TapNeedsTrustAndClaimsNothingWithoutACustomizedProfile) {
    machine.permissions.revoke(platform::Permission::accessibility);
    controller.store().save({.isEnabled = true});
    EXPECT_FALSE(devices.isWatchingDevices());
    controller.setSettingsWindowIsOpen(true);
    EXPECT_TRUE(devices.isWatchingDevices());
    EXPECT_EQ(events.tapCount(), 0U);

    machine.permissions.grant(platform::Permission::accessibility);
    machine.systemEvents.send(platform::SystemEvent::applicationDidActivate);
    EXPECT_THAT(events.claims(), testing::ElementsAre(platform::TapClaims{}));
}

} // namespace
} // namespace parvex::input
