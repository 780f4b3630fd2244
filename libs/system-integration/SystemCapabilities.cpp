#include "libs/system-integration/SystemCapabilities.h"

#include "libs/foundation/LineCleaning.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {

std::string logSafeSourceText(std::string_view source) {
    return text::cleanedLine(
        source,
        {.limit = 96,
         .unit = text::LineRule::Unit::bytes,
         .isGap = [](char32_t scalar) { return text::isWhiteSpace(scalar) || text::isControlOrNewline(scalar); },
         .gap = "-",
         .gapJoinsWords = true,
         .trimsBefore = true,
         .trimsAfter = false,
         .fallback = "unknown"});
}

std::string BrightnessCanChangeResult::logDescription() const {
    return fmt::format("functionAvailable={} canChange={}{}", functionAvailable, canChange,
                       functionAvailable ? "" : " assumed=true");
}

bool BrightnessReadResult::succeeded() const {
    return value && *value >= 0 && *value <= 1 && status.value_or(0) == platform::displayStatus::success;
}

std::string BrightnessReadResult::logDescription() const {
    return fmt::format("functionAvailable={} source={} status={} value={} succeeded={}", functionAvailable,
                       logSafeSourceText(source), logText(status), logText(value), succeeded());
}

std::optional<bool> BrightnessWriteResult::effective() const {
    return isApproximatelyEqual(readAfterCoreDisplay ? readAfterCoreDisplay : readAfterDisplayServices, clippedValue);
}

bool BrightnessWriteResult::succeeded() const {
    return (displayServicesStatus == platform::displayStatus::success || coreDisplaySucceeded) &&
           effective().value_or(true);
}

std::string BrightnessWriteResult::logDescription() const {
    return fmt::format("functionAvailable={} requested={:.4f} clipped={:.4f} dsStatus={} afterDS={} coreAttempted={} "
                       "coreSucceeded={} afterCore={} effective={} succeeded={}",
                       functionAvailable, requestedValue, clippedValue, logText(displayServicesStatus),
                       logText(readAfterDisplayServices), coreDisplayAttempted, coreDisplaySucceeded,
                       logText(readAfterCoreDisplay), logText(effective()), succeeded());
}

std::optional<float> DisplayBrightnessControlling::brightness(platform::DisplayId display) const {
    const BrightnessReadResult read = readBrightness(display);
    return read.succeeded() ? read.value : std::nullopt;
}

} // namespace parvex::displays
