#include "libs/system-integration/AdjustmentValues.h"

#include "libs/foundation/Numbers.h"

namespace parvex::displays {
namespace {

constexpr double gammaRange = 1.4;
constexpr float brightnessTolerance = 0.02F;

bool isUnitValue(float value) {
    return value >= 0 && value <= 1;
}

} // namespace

double clampedUnitValue(double value) {
    return clamped(value, 0.0, 1.0);
}

int unitPercent(double value) {
    return rounded(clampedUnitValue(value) * 100);
}

double clampedGammaValue(double value) {
    return clamped(value, minimumGammaValue, maximumGammaValue);
}

int gammaPercent(double value) {
    return rounded((clampedGammaValue(value) - minimumGammaValue) / gammaRange * 100);
}

double gammaValueFromPercent(double percent) {
    return clamped(percent, 0.0, 100.0) / 100 * gammaRange + minimumGammaValue;
}

double adjustedTransferValue(double entry, double brightness, double contrast) {
    return clampedUnitValue(clampedUnitValue(brightness) * (clampedUnitValue(entry) * clampedGammaValue(contrast)));
}

std::optional<bool> isApproximatelyEqual(std::optional<float> reading, float target) {
    if (!isUnitValue(target)) {
        return false;
    }
    if (!reading) {
        return std::nullopt;
    }
    return isUnitValue(*reading) && std::abs(*reading - target) <= brightnessTolerance;
}

} // namespace parvex::displays
