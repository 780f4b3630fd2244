#include "libs/display-features/SanitizedText.h"

#include "libs/foundation/LineCleaning.h"

namespace parvex::displays {

std::string sanitizedText(std::string_view input, std::size_t maximumBytes, std::string_view fallback) {
    return text::wordsWithinBytes(input, maximumBytes, fallback);
}

} // namespace parvex::displays
