#include "libs/audio-mixer/GainProcedure.h"

#include <algorithm>

namespace parvex::audio {

void gainIOProc(std::span<const std::span<const float>> input, std::span<const std::span<float>> output,
                const void* clientData) noexcept {
    if (clientData == nullptr) {
        return;
    }
    const float gain = static_cast<const AudioRenderContext*>(clientData)->gainRef.load(std::memory_order_relaxed);
    for (std::size_t index = 0; index < output.size(); ++index) {
        const std::span<float> target = output[index];
        const auto whole = index < input.size() ? input[index] : std::span<const float>();
        const auto source = whole.first(std::min(whole.size(), target.size()));
        if (gain > 1) {
            std::ranges::transform(source, target.begin(),
                                   [gain](float sample) { return std::min(1.0F, std::max(-1.0F, sample * gain)); });
        } else {
            std::ranges::transform(source, target.begin(), [gain](float sample) { return sample * gain; });
        }
        std::ranges::fill(target.subspan(source.size()), 0.0F);
    }
}

} // namespace parvex::audio
