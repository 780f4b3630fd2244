#include "libs/display-features/SanitizedText.h"

#include "libs/foundation/Text.h"

namespace parvex::displays {

std::string sanitizedText(std::string_view input, std::size_t maximumBytes, std::string_view fallback) {
    std::u32string copy;
    for (const char32_t scalar : text::scalars(text::trimmed(input))) {
        if (!text::isControlOrFormat(scalar)) {
            copy += scalar;
        } else if (!copy.empty() && copy.back() != U' ') {
            copy += U' ';
        }
    }
    const std::string whole = text::fromScalars(copy);
    const std::string_view kept = text::trimmed(text::prefixBytes(whole, maximumBytes));
    return std::string(kept.empty() ? fallback : kept);
}

} // namespace parvex::displays
