#include "libs/display-features/SanitizedText.h"

#include "libs/foundation/LineCleaning.h"

namespace parvex::displays {

std::string sanitizedText(std::string_view input, std::size_t maximumBytes, std::string_view fallback) {
    return text::cleanedLine(input, {.limit = maximumBytes,
                                     .unit = text::LineRule::Unit::bytes,
                                     .walk = text::LineRule::Walk::scalars,
                                     .isGap = text::isControlOrFormat,
                                     .gapJoinsWords = true,
                                     .trimsBefore = true,
                                     .fallback = fallback});
}

} // namespace parvex::displays
