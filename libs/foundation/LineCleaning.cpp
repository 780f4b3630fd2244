#include "libs/foundation/LineCleaning.h"

namespace parvex::text {
namespace {

/// Hands each piece of the text, as valid UTF-8, to `take` until it answers false; a piece is made only when it is
/// reached, so a long text cut early costs little more than its segmentation.
template <class Take>
void walkPieces(std::string_view text, LineRule::Walk walk, Take take) {
    if (walk == LineRule::Walk::characters) {
        for (const std::string_view character : characters(text)) {
            if (!(isValidUtf8(character) ? take(character) : take(fromScalars(scalars(character))))) {
                return;
            }
        }
    } else {
        for (const char32_t scalar : scalars(text)) {
            if (!take(fromScalars({&scalar, 1}))) {
                return;
            }
        }
    }
}

} // namespace

std::string cleanedLine(std::string_view text, const LineRule& rule) {
    std::string line;
    std::size_t used = 0;
    bool followsGap = false;
    bool wasCut = false;
    walkPieces(rule.trimsBefore ? trimmed(text) : text, rule.walk, [&](std::string_view piece) {
        const bool isGap = containsAny(piece, rule.isGap);
        const std::string_view shown = isGap ? rule.gap : piece;
        const std::size_t cost = rule.unit == LineRule::Unit::bytes ? shown.size() : 1;
        if (used + cost > rule.limit) {
            wasCut = true;
            return false;
        }
        const bool isSkipped = isGap && (rule.gapJoinsWords ? line.empty() || line.ends_with(rule.gap) : followsGap);
        followsGap = isGap;
        if (!isSkipped) {
            line += shown;
            used += cost;
        }
        return true;
    });
    const std::string_view kept = rule.trimsAfter ? trimmed(line) : std::string_view(line);
    if (kept.empty()) {
        return std::string(rule.fallback);
    }
    return std::string(kept) + std::string(wasCut ? rule.ellipsis : "");
}

std::string wordsWithinBytes(std::string_view text, std::size_t maximumBytes, std::string_view fallback) {
    return cleanedLine(text, {.limit = maximumBytes,
                              .unit = LineRule::Unit::bytes,
                              .walk = LineRule::Walk::scalars,
                              .isGap = isControlOrFormat,
                              .gapJoinsWords = true,
                              .trimsBefore = true,
                              .fallback = fallback});
}

} // namespace parvex::text
