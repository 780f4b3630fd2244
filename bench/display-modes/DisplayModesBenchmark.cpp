#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"
#include "display-config-daemon/RequestValidation.h"
#include "libs/display-features/DisplayOverrideStore.h"
#include "platform/sim/SimulatedDialogs.h"
#include "platform/sim/SimulatedDisplays.h"
#include "platform/sim/SimulatedScheduler.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/support/CollidingNames.h"

#include <benchmark/benchmark.h>

namespace parvex::displays {
namespace {

using namespace DisplayOverrideStore;

constexpr DisplayResolutionSize lastSize{5120, 2880};

/// An override with room for the four entries of one more size.
Bytes almostFullOverride() {
    Value::Array entries;
    for (std::int64_t side = 1; entries.size() < maximumEntries - 4; ++side) {
        entries.emplace_back(scaledResolutionData({side, side}, 1, 0));
    }
    return plist::write(Value::Object{{"scale-resolutions", entries}}, plist::Format::xml);
}

/// An almost full binary override that holds, beside its sizes, 20,000 keys in dictionaries as large as may be: keys
/// that all share libplist's hash, as another user of the helper might have written them, or ordinary ones.
Bytes overrideWithManyKeys(bool areColliding) {
    Value root = plist::parse(almostFullOverride());
    Value::Array dictionaries;
    for (std::string& key : test::collidingKeys(20'000)) {
        if (!areColliding) {
            std::ranges::replace(key, 'z', 'a');
            std::ranges::replace(key, 'Y', 'b');
            std::ranges::replace(key, '8', 'c');
        }
        if (dictionaries.empty() || dictionaries.back().as<Value::Object>()->size() == plist::maximumKeys) {
            dictionaries.emplace_back(Value::Object());
        }
        dictionaries.back().as<Value::Object>()->push_back({std::move(key), true});
    }
    root.set("Foreign", std::move(dictionaries));
    return plist::write(root, plist::Format::binary);
}

Bytes mergeLastSize(ByteView data) {
    return mergingScaledResolutions({lastSize}, data, 1, 2, "Display").propertyListData;
}

void measure(benchmark::State& state, const Bytes& data, const auto& work) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(work(data));
    }
}

void parseAndWrite(benchmark::State& state) {
    measure(state, mergeLastSize(almostFullOverride()),
            [](ByteView data) { return plist::write(plist::parse(data), plist::Format::xml); });
}

void merge(benchmark::State& state) {
    measure(state, almostFullOverride(), mergeLastSize);
}

void mergeBeside(benchmark::State& state, bool areColliding) {
    measure(state, overrideWithManyKeys(areColliding), mergeLastSize);
}

void removal(benchmark::State& state) {
    measure(state, mergeLastSize(almostFullOverride()),
            [](ByteView data) { return removingScaledResolutions({lastSize}, data); });
}

void validation(benchmark::State& state) {
    measure(state, mergeLastSize(almostFullOverride()), display_config::validatedDisplayOverridePropertyList);
}

/// The options and their titles for 500 modes, without the toolkit's rows.
void submenu(benchmark::State& state) {
    platform::SimulatedDisplays displays;
    displays.connect(1);
    for (int index = 1; index < 500; ++index) {
        const int step = 40 + index * 37 % 125;
        const int scale = 1 + index % 2;
        const int rateStep = index / 125; // 30 Hz more every 125 modes
        displays.modeLists[1].push_back(
            {0, 16 * step, 9 * step, 16 * step * scale, 9 * step * scale, 30.0 + rateStep * 30});
    }
    platform::SimulatedSystemLog log;
    platform::SimulatedScheduler scheduler;
    platform::SimulatedDialogs dialogs;
    const DisplayResolutionQuickSwitchController controller({displays, {log, "bench", "bench"}}, scheduler, dialogs);
    for (auto _ : state) {
        for (const auto& option : controller.menuResolutionOptions(1)) {
            benchmark::DoNotOptimize(DisplayResolutionQuickSwitchController::optionTitle(option));
        }
    }
}

BENCHMARK(merge)->Name("OverrideMerge/ours");
BENCHMARK(parseAndWrite)->Name("OverrideMerge/baseline");
BENCHMARK_CAPTURE(mergeBeside, colliding, true)->Name("OverrideMergeBesideCollidingKeys/ours");
BENCHMARK_CAPTURE(mergeBeside, ordinary, false)->Name("OverrideMergeBesideCollidingKeys/baseline-ordinary");
BENCHMARK(removal)->Name("OverrideRemoval/ours");
BENCHMARK(parseAndWrite)->Name("OverrideRemoval/baseline");
BENCHMARK(validation)->Name("OverrideValidation/ours");
BENCHMARK(parseAndWrite)->Name("OverrideValidation/baseline");
BENCHMARK(submenu)->Name("ResolutionSubmenu/ours");

} // namespace
} // namespace parvex::displays
