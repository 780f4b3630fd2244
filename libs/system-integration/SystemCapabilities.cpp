#include "libs/system-integration/SystemCapabilities.h"

#include "libs/foundation/Text.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {

std::string logSafeSourceText(std::string_view source) {
    constexpr std::size_t byteLimit = 96;
    std::string word;
    for (const std::string_view character : text::characters(text::trimmed(source))) {
        const bool isGap =
            text::containsAny(character, text::isWhiteSpace) || text::containsAny(character, text::isControlOrNewline);
        if (isGap && (word.empty() || word.ends_with('-'))) {
            continue;
        }
        const std::string_view piece = isGap ? "-" : character;
        if (word.size() + piece.size() > byteLimit) {
            break;
        }
        word += piece;
    }
    return word.empty() ? "unknown" : word;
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
