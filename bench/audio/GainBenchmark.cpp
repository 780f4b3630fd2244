#include "libs/audio-mixer/GainProcedure.h"

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace parvex::audio {

namespace {

/// 512 stereo frames.
constexpr std::size_t sampleCount = 1024;

void measure(benchmark::State& state, const auto& work) {
    const std::vector<float> source(sampleCount, 0.75F);
    std::vector<float> target(sampleCount);
    std::span<const float> input = source;
    std::span<float> output = target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(output);
        work(input, output);
        benchmark::ClobberMemory();
    }
}

void applyGain(benchmark::State& state, float gain) {
    const AudioRenderContext context{gain};
    measure(state, [&](const auto& input, const auto& output) { gainIOProc({&input, 1}, {&output, 1}, &context); });
}

void copy(benchmark::State& state) {
    measure(state, [](const auto& input, const auto& output) {
        std::memcpy(output.data(), input.data(), input.size_bytes());
    });
}

BENCHMARK_CAPTURE(applyGain, quieter, 0.5F)->Name("AudioCycleQuieter/ours");
BENCHMARK(copy)->Name("AudioCycleQuieter/baseline");
BENCHMARK_CAPTURE(applyGain, louder, 1.5F)->Name("AudioCycleLouder/ours");
BENCHMARK(copy)->Name("AudioCycleLouder/baseline");

} // namespace

} // namespace parvex::audio
