#include "ParvexPro/input/KeyButtonRemappingFeatureController.h"
#include "ParvexPro/input/PointerFeatureController.h"
#include "ParvexPro/input/ScrollFeatureController.h"
#include "ParvexPro/input/tests/InputFixture.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "tests/support/WaitUntil.h"

#include <latch>
#include <semaphore>

namespace parvex::input {
namespace {

using enum platform::InputEvent::Type;
using Rule = KeyButtonRemappingRule;

/// Simulated devices on real threads.
class InputEventThreadTest : public testing::Test {
protected:
    test::SimulatedMachine machine;
    platform::RunLoop mainLoop{machine.systemLog};
    platform::LinuxScheduler scheduler{mainLoop, machine.systemLog};
    platform::SimulatedInputEvents events{scheduler};
    InputEventThread thread{scheduler};
    InputServices services{scheduler,
                           machine.defaults.standard(),
                           machine.notifications,
                           machine.systemEvents,
                           machine.permissions,
                           events,
                           machine.hidDevices,
                           thread};

    KeyButtonRemappingSettings remappingSettings{
        true,
        {{.id = Uuid::random(), .kind = Rule::Kind::dualRole, .trigger = KeyButtonRemappingTrigger::key(1)},
         {.id = Uuid::random(), .trigger = KeyButtonRemappingTrigger::key(2), .output = {100}}}};
};

TEST_F(InputEventThreadTest, ClientsThatComeAtOnceShareOneThreadUntilTheLastLeaves) {
    std::array<std::thread::id, 4> hosts;
    std::latch together(hosts.size());
    {
        std::vector<std::jthread> clients;
        for (std::thread::id& host : hosts) {
            clients.emplace_back([&] {
                together.arrive_and_wait();
                thread.acquire().sync([&] { host = std::this_thread::get_id(); });
            });
        }
    }
    EXPECT_THAT(hosts, testing::Each(hosts[0]));
    EXPECT_NE(hosts[0], std::this_thread::get_id());
    for (std::size_t count = 0; count < hosts.size(); ++count) {
        EXPECT_TRUE(thread.isRunning());
        thread.release();
    }
    thread.release();
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(InputEventThreadTest, AHoldStartsWithoutTheMainThread) {
    KeyButtonRemappingFeatureController remapping(services);
    remapping.store().save(remappingSettings);
    events.pressKey(1);
    EXPECT_TRUE(test::waitUntil([&] { return !events.takeDelivered().empty(); }));
}

TEST_F(InputEventThreadTest, SwitchingFeaturesUnderAStormOfInputLeavesNoKeyDown) {
    const auto mouse = machine.hidDevices.plugIn(officeMouse);
    PointerFeatureController pointer(services);
    ScrollFeatureController scroll(services, pointer.deviceRegistry());
    KeyButtonRemappingFeatureController remapping(services);

    // It sends one burst for each of the main thread's, and the two race.
    std::counting_semaphore<> bursts(0);
    constexpr int roundCount = 300;
    std::jthread user([&] {
        for (int round = 0; round < roundCount; ++round) {
            bursts.acquire();
            events.pressKey(1);
            events.pressKey(2);
            events.send({.type = pointerMoved, .senderID = mouse});
            events.send({.type = scrollWheel, .vertical = {1, 10, 1}, .senderID = mouse});
            events.releaseKey(1);
            events.releaseKey(2);
        }
    });
    for (int round = 0; round < roundCount; ++round) {
        remapping.store().save(remappingSettings);
        bursts.release();
        pointer.store().save({.isEnabled = round % 2 == 0});
        scroll.store().save({round % 3 == 0, {{idOf(officeMouse), {0, 2}}}});
        remapping.store().save({});
        mainLoop.dispatch();
    }
    remapping.store().save(remappingSettings);
    user.join();
    events.pressKey(2);
    remapping.stop();

    std::map<platform::KeyCode, bool> outputIsDown;
    for (const auto& event : events.takeDelivered()) {
        if (event.sourceUserData != 0) {
            outputIsDown[event.keyCode] = event.type == keyDown;
        }
    }
    EXPECT_TRUE(outputIsDown.contains(100));
    EXPECT_THAT(outputIsDown, testing::Each(testing::Pair(testing::_, false)));
}

} // namespace
} // namespace parvex::input
