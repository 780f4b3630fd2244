#pragma once

#include "libs/foundation/Text.h"

#include <string>
#include <vector>

namespace parvex::test {

/// The lines of a log written to standard error that the system log keeps, every level but debug, and that hold the
/// text. Lines that are no log line count too.
[[nodiscard]] inline std::vector<std::string> keptLinesHolding(std::string_view log, std::string_view text) {
    std::vector<std::string> found;
    for (const std::string_view line : text::split(log, '\n', text::EmptyPieces::drop)) {
        if (!line.starts_with("debug ") && text::contains(line, text)) {
            found.emplace_back(line);
        }
    }
    return found;
}

} // namespace parvex::test
