#pragma once

#include "libs/foundation/Text.h"

namespace parvex::text {

/// How an outside text becomes one bounded line for a message or a log line. Every text cleaner of the product is one
/// of these rules.
struct LineRule {
    enum class Unit { characters, bytes };
    enum class Walk { characters, scalars };

    std::size_t limit = 0;
    Unit unit = Unit::characters;
    /// Characters are what a user sees as one; a scalar that straddles a byte limit is never cut.
    Walk walk = Walk::characters;
    /// A piece is a gap when any of its scalars passes.
    ScalarTest isGap = isControlOrNewline;
    /// What a run of gaps becomes.
    std::string_view gap = " ";
    /// No gap at the start, nor after one already written or a piece equal to it; otherwise only runs collapse.
    bool gapJoinsWords = false;
    bool trimsBefore = false;
    bool trimsAfter = true;
    /// Appended after a cut.
    std::string_view ellipsis;
    /// Stands, as it is, for an empty result.
    std::string_view fallback;
};

/// Always valid UTF-8; the walk stops at the first piece that the limit cannot hold.
[[nodiscard]] std::string cleanedLine(std::string_view text, const LineRule& rule);

/// The rule for names kept in files and logs: trimmed, whole scalars within `maximumBytes` UTF-8 bytes, control and
/// format characters dropped, and one blank where a run of them stood between two words.
[[nodiscard]] std::string wordsWithinBytes(std::string_view text, std::size_t maximumBytes,
                                           std::string_view fallback = {});

} // namespace parvex::text
