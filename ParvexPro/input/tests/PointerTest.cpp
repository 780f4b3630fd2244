#include "ParvexPro/input/PointerFeatureController.h"
#include "ParvexPro/input/tests/InputFixture.h"

namespace parvex::input {
namespace {

using Properties = platform::SimulatedHidDevices::Properties;

const std::string resolution = "HIDPointerResolution";
const std::string acceleration = "HIDMouseAcceleration";
const std::string linear = "HIDUseLinearScalingMouseAcceleration";
constexpr std::string_view originalsKey = "parvexPro.pointer.originalProperties.v1";

const Properties officeOwn{{resolution, 400 << 16}, {acceleration, 12345}, {linear, 0}};
const Properties travelOwn{{resolution, 800 << 16}, {"HIDTrackpadAcceleration", 7}};
const Properties officeProfiled{{resolution, 2621440}, {acceleration, 45056}, {linear, 0}};
const Properties travelProfiled{{resolution, 78643200}, {"HIDTrackpadAcceleration", -65536}};

class PointerTest : public InputFixture {
protected:
    PointerTest() {
        store.save({true, {{idOf(officeMouse), {1, 0.6875, false}}, {idOf(travelMouse), {0, 3, true}}}});
        launch();
    }

    /// The controller before it ends as in a crash.
    void launch() {
        controller.emplace(services);
        controller->updateMonitoringState();
        controller->applyProfiles();
        machine.scheduler.runUntilIdle();
    }

    PointerDeviceRegistry& registry() { return controller->deviceRegistry(); }

    platform::SenderID office = devices.plugIn(officeMouse, officeOwn);
    platform::SenderID travel = devices.plugIn(travelMouse, travelOwn, "HIDTrackpadAcceleration");
    StoredSettings<PointerSettings> store{services.defaults, services.notifications};
    std::optional<PointerFeatureController> controller;
};

TEST_F(PointerTest, TwoMiceKeepTheirProfilesAndGetTheirOwnValuesBackAtQuit) {
    EXPECT_EQ(devices.properties(office), officeProfiled);
    EXPECT_EQ(devices.properties(travel), travelProfiled);

    controller->stop();
    machine.scheduler.advance(1s);
    machine.systemEvents.send(platform::SystemEvent::didWake);
    EXPECT_EQ(devices.properties(office), officeOwn);
    EXPECT_EQ(devices.properties(travel), travelOwn);
    EXPECT_FALSE(services.defaults.value(originalsKey));
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(devices.isWatchingDevices());
}

TEST_F(PointerTest, OwnValuesSurviveACrashAndAnUnplugging) {
    EXPECT_GT(machine.defaults.standard().synchronizeCount, 0);
    launch();
    devices.unplug(travel);
    store.update([](auto& settings) { settings.isEnabled = false; });
    EXPECT_EQ(devices.properties(office), officeOwn);

    travel = devices.plugIn(travelMouse, travelProfiled, "HIDTrackpadAcceleration");
    launch();
    EXPECT_EQ(devices.properties(travel), travelOwn);
    EXPECT_FALSE(services.defaults.value(originalsKey));
}

TEST_F(PointerTest, EveryServiceOfADeviceIsProfiledAndRestored) {
    const auto twin = devices.plugIn(officeMouse, officeOwn);
    auto keyboardPart = officeMouse;
    keyboardPart.locationID.reset();
    keyboardPart.usagePairs = {platform::hidUsages::mouse, platform::hidUsages::keyboard};
    const auto lookalike = devices.plugIn(keyboardPart, officeOwn);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(registry().sortedDevices().size(), 2U);
    EXPECT_EQ(devices.properties(twin), officeProfiled);
    EXPECT_EQ(devices.properties(lookalike), officeProfiled);

    store.update([](auto& settings) { settings.deviceProfiles.erase(idOf(officeMouse)); });
    for (const auto service : {office, twin, lookalike}) {
        EXPECT_EQ(devices.properties(service), officeOwn);
    }
    EXPECT_EQ(devices.properties(travel), travelProfiled);
}

TEST_F(PointerTest, LinearScalingSwitchesAccelerationOffWhereThereIsIt) {
    store.update([](auto& settings) { settings.deviceProfiles[idOf(officeMouse)] = {1, 9, true}; });
    EXPECT_EQ(devices.properties(office), (Properties{{resolution, 2621440}, {acceleration, 45056}, {linear, 1}}));
}

TEST_F(PointerTest, ProfilesAreReassertedButNotOnTheEchoOfOurOwnWrites) {
    machine.scheduler.advance(400ms);
    devices.setProperty(office, resolution, 1);
    machine.scheduler.advance(200ms);
    EXPECT_NE(devices.properties(office), officeProfiled);
    devices.setProperty(office, resolution, 2);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(devices.properties(office), officeProfiled);

    using enum platform::SystemEvent;
    for (const auto event : {didWake, applicationDidActivate, screenParametersDidChange}) {
        devices.setProperty(office, resolution, 3);
        machine.systemEvents.send(event);
        EXPECT_EQ(devices.properties(office), officeProfiled);
    }
}

TEST_F(PointerTest, RestoringDefaultsForgetsAbsentDevicesAndKeepsTheProfiles) {
    devices.unplug(travel);
    controller->restoreSystemDefaults();
    EXPECT_EQ(devices.properties(office), officeOwn);
    EXPECT_FALSE(services.defaults.value(originalsKey));
    EXPECT_EQ(store.load().deviceProfiles.size(), 2U);
}

TEST_F(PointerTest, StoredProfilesAreClampedAndDamagedOnesGiveTheDefaults) {
    storeJson(PointerSettings::defaultsKey, R"({"deviceProfiles": {"m": {"sensitivity": 1.5, "acceleration": -3}}})");
    EXPECT_EQ(store.load(), (PointerSettings{false, {{"m", {1, 0, false}}}}));
    storeJson(PointerSettings::defaultsKey, R"({"isEnabled": true, "deviceProfiles": {"m": {"sensitivity": 1}}})");
    EXPECT_EQ(store.load(), PointerSettings{});
}

TEST_F(PointerTest, OnlyAnExternalDeviceBecomesTheOneInUseAndOnlyChangesAreAnnounced) {
    const auto pad = devices.plugIn(trackpad);
    int changeCount = 0;
    const auto observer =
        services.notifications.observe(PointerDeviceRegistry::activePointerDeviceDidChange, [&] { ++changeCount; });
    for (const auto sender : {office, office, travel, platform::SenderID{99}, platform::SenderID{99}, pad}) {
        move(sender);
    }
    EXPECT_EQ(changeCount, 2);
    EXPECT_EQ(devices.senderLookUpCount, 4);
    EXPECT_EQ(*registry().recentPointerDeviceIdentifier(), idOf(trackpad));
    EXPECT_EQ(*registry().recentScrollDeviceIdentifier(), idOf(travelMouse));

    devices.unplug(travel);
    registry().refreshDevices();
    EXPECT_FALSE(registry().deviceIdentifierForSenderID(travel));
    controller->stop();
    EXPECT_FALSE(registry().recentExternalPointerDeviceIdentifier());
}

TEST_F(PointerTest, AnUnknownSenderIsFoundAmongItsTenNearestEntries) {
    for (std::uint64_t entry = 100; entry < 110; ++entry) {
        devices.registryEntries[entry] = {.vendorID = 5, .parent = entry + 1};
    }
    devices.registryEntries[110] = {.vendorID = 123, .productID = 457};
    devices.registryEntries[200] = {.product = "Office Mouse"};
    EXPECT_FALSE(registry().deviceIdentifierForSenderID(100));
    EXPECT_THAT(registry().deviceIdentifierForSenderID(101), testing::Pointee(idOf(travelMouse)));
    EXPECT_THAT(registry().deviceIdentifierForSenderID(200), testing::Pointee(idOf(officeMouse)));
}

TEST(PointerDeviceDescriptorTest, HasAStableIdentifierAndADetailLine) {
    EXPECT_EQ(idOf(officeMouse), "vendor:123|product:456|name:Office Mouse|location:789|transport:USB");
    EXPECT_EQ(idOf({.vendorID = 0, .transport = "", .locationID = -1}),
              "vendor:unknown|product:unknown|name:Pointer Device|location:4294967295");
    EXPECT_EQ(descriptorForDevice(officeMouse).detailText(), "Acme · USB · 007B:01C8");
    EXPECT_EQ(descriptorForDevice({.product = "M", .manufacturer = "M"}).detailText(), "Detected pointer device");
}

} // namespace
} // namespace parvex::input
