// What the taps' handlers add to each event. The baseline is a handler that only lets the event pass.

#include "ParvexPro/input/KeyButtonRemappingFeatureController.h"
#include "ParvexPro/input/PointerFeatureController.h"
#include "ParvexPro/input/ScrollFeatureController.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/sim/SimulatedDefaults.h"
#include "platform/sim/SimulatedHidDevices.h"
#include "platform/sim/SimulatedPermissions.h"
#include "platform/sim/SimulatedSystemEvents.h"
#include "platform/sim/SimulatedSystemLog.h"

#include <benchmark/benchmark.h>

namespace {

thread_local std::int64_t allocationCount = 0;

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocationCount;
    void* memory = std::malloc(size);
    return memory != nullptr ? memory : throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

namespace parvex::input {
namespace {

using platform::InputEvent;
using Handler = std::function<platform::TapVerdict(InputEvent&)>;

/// Keeps the handlers of the taps, so that they can be timed with nothing around them.
class HandlerCollector final : public platform::InputEvents {
public:
    std::unique_ptr<platform::EventTap> makeTap(platform::TapRequest request) override {
        for (const InputEvent::Type type : request.types) {
            handlers[type] = request.onEvent;
        }
        return std::make_unique<IdleTap>();
    }

    void post(const InputEvent& /*event*/) override {}
    [[nodiscard]] bool isKeyDown(platform::KeyCode /*keyCode*/) const override { return false; }

    std::map<InputEvent::Type, Handler> handlers;

private:
    class IdleTap final : public platform::EventTap {
        void setClaims(platform::TapClaims /*claims*/) override {}
        void enable() override {}
    };
};

/// All three features switched on, with 50 rules and two mice that have profiles.
struct Desktop {
    Desktop() {
        ScrollSettings scrollSettings{.isEnabled = true};
        for (const int port : {1, 2}) {
            const platform::HidDeviceInfo device{"Optical Gaming Mouse", 1133, 49291, "Acme", "USB", port};
            mouse = devices.plugIn(device);
            scrollSettings.deviceProfiles[descriptorForDevice(device).id] = {.speed = 12, .acceleration = 2};
        }
        KeyButtonRemappingSettings remappingSettings{.isEnabled = true};
        for (platform::KeyCode key = 1; key <= 50; ++key) {
            remappingSettings.rules.push_back({.id = Uuid::random(), .trigger = KeyButtonRemappingTrigger::key(key)});
        }
        pointer.store().save({.isEnabled = true});
        scroll.store().save(scrollSettings);
        remapping.store().save(remappingSettings);
    }

    platform::SimulatedSystemLog log;
    platform::RunLoop mainLoop{log};
    platform::LinuxScheduler scheduler{mainLoop, log};
    platform::SimulatedDefaults defaults;
    platform::NotificationCenter notifications;
    platform::SimulatedSystemEvents systemEvents;
    platform::SimulatedPermissions permissions;
    HandlerCollector events;
    platform::SimulatedHidDevices devices{scheduler};
    InputEventThread thread{scheduler};
    InputServices services{scheduler, defaults, notifications, systemEvents, permissions, events, devices, thread};
    PointerFeatureController pointer{services};
    ScrollFeatureController scroll{services, pointer.deviceRegistry()};
    KeyButtonRemappingFeatureController remapping{services};
    platform::SenderID mouse = 0;
};

void measure(benchmark::State& state, const Handler& handler, const InputEvent& event) {
    const auto handle = [&] {
        InputEvent copy = event;
        benchmark::DoNotOptimize(handler(copy));
    };
    // The first event of a mouse looks it up.
    handle();
    const std::int64_t allocationsBefore = allocationCount;
    for ([[maybe_unused]] const auto iteration : state) {
        handle();
    }
    const std::int64_t allocations = allocationCount - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
}

void ours(benchmark::State& state, InputEvent::Type type) {
    const Desktop desktop;
    measure(state, desktop.events.handlers.at(type), {.type = type, .vertical = {1, 10, 1}, .senderID = desktop.mouse});
}

void baseline(benchmark::State& state, InputEvent::Type type) {
    Handler pass = [](InputEvent&) { return platform::TapVerdict::pass; };
    benchmark::DoNotOptimize(pass);
    measure(state, pass, {.type = type});
}

BENCHMARK_CAPTURE(ours, key, InputEvent::Type::keyDown)->Name("UnmappedKeyWith50Rules/ours");
BENCHMARK_CAPTURE(baseline, key, InputEvent::Type::keyDown)->Name("UnmappedKeyWith50Rules/baseline");
BENCHMARK_CAPTURE(ours, motion, InputEvent::Type::pointerMoved)->Name("MotionEvent/ours");
BENCHMARK_CAPTURE(baseline, motion, InputEvent::Type::pointerMoved)->Name("MotionEvent/baseline");
BENCHMARK_CAPTURE(ours, scroll, InputEvent::Type::scrollWheel)->Name("ScrollEvent/ours");
BENCHMARK_CAPTURE(baseline, scroll, InputEvent::Type::scrollWheel)->Name("ScrollEvent/baseline");

} // namespace
} // namespace parvex::input
