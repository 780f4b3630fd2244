#pragma once

#include "libs/shared-core/LocalDiagnosticLog.h"

// The part of the diagnostic log that a bug report quotes. Lines are always oldest first.
namespace parvex::maintenance {

/// Without obsolete lines, and with only the newest of those that repeat.
[[nodiscard]] std::vector<std::string> filterDiagnosticLinesForEmail(std::span<const std::string> lines);

/// The newest whole lines that fit with their separators, and at least one.
[[nodiscard]] std::span<const std::string> trimDiagnosticLinesToCharacterBudget(std::span<const std::string> lines,
                                                                                std::size_t budget);

/// With a header that says what was left out. Waits for the log's queue.
[[nodiscard]] std::string recentDiagnosticLogExcerpt(LocalDiagnosticLog& log, std::string_view displayName, Date now);

} // namespace parvex::maintenance
