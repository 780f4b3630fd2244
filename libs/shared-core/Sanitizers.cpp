#include "libs/shared-core/Sanitizers.h"

#include "libs/foundation/LineCleaning.h"

#include <algorithm>

namespace parvex {
namespace {

constexpr std::int64_t errorDescriptionLimit = 500;

} // namespace

bool containsControlOrNewlineCharacters(std::string_view text) {
    return text::containsAny(text, text::isControlOrNewline);
}

bool containsDisallowedControlCharacter(std::string_view text) {
    return text::containsAny(
        text, [](char32_t scalar) { return text::isAsciiControl(scalar) && scalar != U'\t' && scalar != U'\r'; });
}

std::string singleLine(std::string_view text, std::size_t limit) {
    return text::cleanedLine(text, {.limit = limit, .trimsAfter = false});
}

std::string sanitizedSingleLine(std::string_view text, std::int64_t limit, std::string_view fallback) {
    return text::cleanedLine(
        text,
        {.limit = static_cast<std::size_t>(std::max<std::int64_t>(limit, 1)), .ellipsis = "...", .fallback = fallback});
}

std::string sanitizedErrorDescription(std::string_view description) {
    return sanitizedSingleLine(description, errorDescriptionLimit, "macOS did not provide an error description.");
}

} // namespace parvex
