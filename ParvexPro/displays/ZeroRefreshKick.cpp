#include "ParvexPro/displays/ZeroRefreshKick.h"

namespace parvex::displays {

void ZeroRefreshKick::rearmZeroRefreshKick() {
    if (attempts_ > 0 && attempts_ < maxZeroRefreshKickAttemptsPerWake && !isRearmRequired_) {
        isRearmRequired_ = true;
        ++rearmCount_;
    }
}

void ZeroRefreshKick::noteBrightness(std::optional<float> level) {
    constexpr float zeroRefreshRepeatBrightnessThreshold = 0.1F;
    if (wasUsed_ && level && *level > 0 && *level <= zeroRefreshRepeatBrightnessThreshold) {
        rearmZeroRefreshKick();
    }
}

bool ZeroRefreshKick::isDue() const {
    return attempts_ < maxZeroRefreshKickAttemptsPerWake && (!wasUsed_ || isRearmRequired_);
}

void ZeroRefreshKick::noteAttempt(bool succeeded) {
    ++attempts_;
    if (succeeded) {
        wasUsed_ = true;
        isRearmRequired_ = false;
    }
}

} // namespace parvex::displays
