#include "libs/system-integration/DisplayServicesBrightness.h"

#include "libs/foundation/Numbers.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {

using platform::DisplayId;

bool DisplayServicesBrightness::isAvailable() const {
    const auto support = backlight_.support();
    return (support.read && support.write) || support.fallbackWrite;
}

bool DisplayServicesBrightness::isCoreDisplayFallbackAvailable() const {
    return backlight_.support().fallbackWrite;
}

std::string DisplayServicesBrightness::availabilityDescription() const {
    const auto support = backlight_.support();
    return fmt::format("displayServicesHandleLoaded={} canChangeFn={} getFn={} setFn={} brightnessChangedFn={} "
                       "coreDisplayHandleLoaded={} coreGetFn={} coreSetFn={}",
                       support.mainPath, support.canChange, support.read, support.write, support.announceChange,
                       support.fallbackPath, support.fallbackRead, support.fallbackWrite);
}

BrightnessCanChangeResult DisplayServicesBrightness::canChangeResult(DisplayId display) const {
    const bool canAsk = backlight_.support().canChange;
    return {.functionAvailable = canAsk, .canChange = !canAsk || backlight_.canChange(display)};
}

BrightnessReadResult DisplayServicesBrightness::readBrightness(DisplayId display) const {
    const auto support = backlight_.support();
    if (const auto level = support.read ? backlight_.read(display) : std::nullopt; level && std::isfinite(*level)) {
        return {.functionAvailable = true,
                .status = platform::displayStatus::success,
                .value = clamped(*level, 0.0F, 1.0F),
                .source = "DisplayServices"};
    }
    if (const auto level = support.fallbackRead ? backlight_.fallbackRead(display) : std::nullopt;
        level && std::isfinite(*level)) {
        return {
            .functionAvailable = true, .value = static_cast<float>(clampedUnitValue(*level)), .source = "CoreDisplay"};
    }
    return {.functionAvailable = support.read || support.fallbackRead};
}

BrightnessWriteResult DisplayServicesBrightness::writeBrightness(DisplayId display, float value) {
    const auto support = backlight_.support();
    BrightnessWriteResult result{
        .functionAvailable = support.write || support.fallbackWrite, .requestedValue = value, .clippedValue = value};
    if (!std::isfinite(value)) {
        return result;
    }
    const float level = result.clippedValue = clamped(value, 0.0F, 1.0F);

    if (support.write) {
        result.displayServicesStatus = backlight_.write(display, level);
    }
    const bool wasAccepted = result.displayServicesStatus == platform::displayStatus::success;
    if (wasAccepted) {
        result.readAfterDisplayServices = readBrightness(display).value;
    }
    if (support.fallbackWrite && !result.effective().value_or(false)) {
        backlight_.fallbackWrite(display, level);
        result.readAfterCoreDisplay = readBrightness(display).value;
        result.coreDisplayAttempted = result.coreDisplaySucceeded = true;
    }
    if (support.announceChange && (wasAccepted || result.coreDisplayAttempted)) {
        backlight_.announceChange(display, level);
    }
    return result;
}

} // namespace parvex::displays
