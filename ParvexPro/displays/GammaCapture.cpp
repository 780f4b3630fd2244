#include "ParvexPro/displays/GammaCapture.h"

#include <fmt/format.h>

namespace parvex::displays {

GammaCapture captureGammaRestore(const platform::DisplayGamma& gamma, platform::DisplayId display) {
    constexpr std::size_t minimumCapacity = 2;
    constexpr std::size_t maximumSampleCount = 1024;

    const std::size_t capacity = std::min(gamma.capacity(display), maximumSampleCount);
    if (capacity < minimumCapacity) {
        return {.failure = fmt::format("reason=capacity-{}", capacity)};
    }
    auto [status, table] = gamma.read(display, capacity);
    if (status != platform::displayStatus::success || table.sampleCount() == 0 || table.sampleCount() > capacity) {
        return {.failure = fmt::format("error={} sampleCount={}", status, table.sampleCount())};
    }
    return {.table = std::move(table)};
}

} // namespace parvex::displays
