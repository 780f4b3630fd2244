// The time from a key of a real X server's keyboard to another application's window, with the key remapped and with
// nothing installed. The difference of the medians is the delay that remapping adds.

#include "ParvexPro/input/KeyButtonRemappingTap.h"
#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/linux/xinput/XInputEvents.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/input/Bystander.h"
#include "tests/desktop/input/InputRig.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>

namespace parvex::input {
namespace {

constexpr int strokeCount = 60;

struct Desktop {
    /// Turns A into B.
    void remap() {
        const KeyButtonRemappingRule rule{
            .id = Uuid::random(),
            .trigger = KeyButtonRemappingTrigger::key(platform::keyCodeFromEvdev(KEY_A).value()),
            .output = {platform::keyCodeFromEvdev(KEY_B).value(), {}},
        };
        tap.updateRules({true, {rule}});
        tap.installEventTap();
        const bool isRemapped = test::waitUntil([this] {
            rig.keyboard.type(KEY_A);
            return other.take(2).at(0) == test::down(KEY_B);
        });
        if (!isRemapped) {
            throw std::runtime_error("The key is not remapped");
        }
    }

    Seconds timeOfStroke() {
        const Instant start = scheduler.uptime();
        rig.keyboard.press(KEY_A);
        other.connection().waitForEvent([](const auto& event) { return event.response_type == XCB_KEY_PRESS; }, 10s);
        const Seconds elapsed = scheduler.uptime() - start;
        rig.keyboard.release(KEY_A);
        other.take(2);
        return elapsed;
    }

    test::InputRig rig;
    test::Bystander other{rig.display()};
    test::ScopedEnvironment environment{{{"DISPLAY", rig.display()}}};
    platform::SimulatedSystemLog log;
    platform::RunLoop mainLoop{log};
    platform::LinuxScheduler scheduler{mainLoop, log};
    platform::XInputEvents events{scheduler, log, {.path = test::PrivateDesktop::builtBundle()}};
    InputEventThread thread{scheduler};
    KeyButtonRemappingTap tap{events, thread, scheduler.clock()};
};

enum class Remapping { off, on };

void measure(benchmark::State& state, Remapping remapping, Seconds pause) {
    Desktop desktop;
    if (remapping == Remapping::on) {
        desktop.remap();
    }
    std::vector<Seconds> times;
    for ([[maybe_unused]] const auto iteration : state) {
        desktop.scheduler.pause(pause);
        state.SetIterationTime(times.emplace_back(desktop.timeOfStroke()).count());
    }
    std::ranges::sort(times);
    state.counters["median_us"] = std::chrono::duration<double, std::micro>(times[times.size() / 2]).count();
}

void configure(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Iterations(strokeCount)->Unit(benchmark::kMicrosecond);
}

// After a pause the keyboards have been let go, and must first be grabbed again.
BENCHMARK_CAPTURE(measure, ours, Remapping::on, 120ms)->Name("RemappedKeyAfterAPause/ours")->Apply(configure);
BENCHMARK_CAPTURE(measure, baseline, Remapping::off, 120ms)->Name("RemappedKeyAfterAPause/baseline")->Apply(configure);
BENCHMARK_CAPTURE(measure, ours, Remapping::on, 30ms)->Name("RemappedKeyWhileTyping/ours")->Apply(configure);
BENCHMARK_CAPTURE(measure, baseline, Remapping::off, 30ms)->Name("RemappedKeyWhileTyping/baseline")->Apply(configure);

} // namespace
} // namespace parvex::input
