#include "libs/shared-core/Sanitizers.h"

#include "libs/foundation/Text.h"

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

SingleLine singleLine(std::string_view text, std::size_t limit) {
    SingleLine line;
    std::size_t count = 0;
    bool followsBreak = false;
    for (const std::string_view character : text::characters(text)) {
        if (count == limit) {
            line.wasCut = true;
            break;
        }
        const bool isBreak = containsControlOrNewlineCharacters(character);
        if (!isBreak || !followsBreak) {
            line.text += isBreak ? " " : character;
            ++count;
        }
        followsBreak = isBreak;
    }
    if (!text::isValidUtf8(line.text)) {
        line.text = text::fromScalars(text::scalars(line.text));
    }
    return line;
}

std::string sanitizedSingleLine(std::string_view text, std::int64_t limit, std::string_view fallback) {
    const SingleLine line = singleLine(text, std::max<std::int64_t>(limit, 1));
    const std::string_view kept = text::trimmed(line.text);
    if (kept.empty()) {
        return std::string(fallback);
    }
    return std::string(kept) + (line.wasCut ? "..." : "");
}

std::string sanitizedErrorDescription(std::string_view description) {
    return sanitizedSingleLine(description, errorDescriptionLimit, "macOS did not provide an error description.");
}

} // namespace parvex
