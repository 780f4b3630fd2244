#include "libs/foundation/LineCleaning.h"

namespace parvex::text {
namespace {

/// Each piece as valid UTF-8, whatever the text was.
std::vector<std::string> piecesOf(std::string_view text, LineRule::Walk walk) {
    std::vector<std::string> pieces;
    if (walk == LineRule::Walk::characters) {
        for (const std::string_view character : characters(text)) {
            pieces.push_back(isValidUtf8(character) ? std::string(character) : fromScalars(scalars(character)));
        }
    } else {
        for (const char32_t scalar : scalars(text)) {
            pieces.push_back(fromScalars({&scalar, 1}));
        }
    }
    return pieces;
}

} // namespace

std::string cleanedLine(std::string_view text, const LineRule& rule) {
    std::string line;
    std::size_t used = 0;
    bool followsGap = false;
    bool wasCut = false;
    for (const std::string& piece : piecesOf(rule.trimsBefore ? trimmed(text) : text, rule.walk)) {
        const bool isGap = containsAny(piece, rule.isGap);
        const std::string_view shown = isGap ? rule.gap : std::string_view(piece);
        const std::size_t cost = rule.unit == LineRule::Unit::bytes ? shown.size() : 1;
        if (used + cost > rule.limit) {
            wasCut = true;
            break;
        }
        const bool isSkipped = isGap && (rule.gapJoinsWords ? line.empty() || line.ends_with(rule.gap) : followsGap);
        followsGap = isGap;
        if (!isSkipped) {
            line += shown;
            used += cost;
        }
    }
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
