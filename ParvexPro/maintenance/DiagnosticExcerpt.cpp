#include "ParvexPro/maintenance/DiagnosticExcerpt.h"

#include "libs/foundation/Text.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::maintenance {
namespace {

struct Window {
    Seconds length;
    std::string_view label;
};

constexpr Window firstWindow{20min, "20m"};
constexpr Window fallbackWindow{24h, "24h"};
constexpr std::size_t wantedLineCount = 80;
constexpr std::size_t maximumLineCount = 180;
constexpr std::size_t maximumCharacterCount = 16'000;

struct LineLimit {
    std::string_view marker;
    int count;
};

constexpr auto lineLimits = std::to_array<LineLimit>({
    {R"(reason="copy recent logs")", 0},
    {"controller init ", 2},
    {"handleDisplayReconfiguration restored immediately", 4},
});

struct Selection {
    std::string_view windowLabel;
    std::vector<std::string> lines;
    std::size_t hiddenCount = 0;
};

Selection usefulLines(LocalDiagnosticLog& log, const Window& window) {
    const auto raw = log.recentLines(window.length);
    auto lines = filterDiagnosticLinesForEmail(raw);
    const std::size_t hiddenCount = raw.size() - lines.size();
    return {window.label, std::move(lines), hiddenCount};
}

Selection selectLines(LocalDiagnosticLog& log) {
    Selection recent = usefulLines(log, firstWindow);
    if (recent.lines.size() >= wantedLineCount) {
        return recent;
    }
    Selection older = usefulLines(log, fallbackWindow);
    return older.lines.size() > recent.lines.size() ? std::move(older) : std::move(recent);
}

} // namespace

std::vector<std::string> filterDiagnosticLinesForEmail(std::span<const std::string> lines) {
    auto remaining = lineLimits;
    const auto isWithinLimits = [&](const std::string& line) {
        return std::ranges::all_of(
            remaining, [&](LineLimit& limit) { return !text::contains(line, limit.marker) || limit.count-- > 0; });
    };
    std::vector<std::string> kept;
    std::copy_if(lines.rbegin(), lines.rend(), std::back_inserter(kept), isWithinLimits);
    std::ranges::reverse(kept);
    return kept;
}

std::span<const std::string> trimDiagnosticLinesToCharacterBudget(std::span<const std::string> lines,
                                                                  std::size_t budget) {
    std::size_t keptCount = 0;
    std::size_t total = 0;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line, ++keptCount) {
        total += text::characterCount(*line) + (keptCount > 0 ? 1 : 0);
        if (keptCount > 0 && total > budget) {
            break;
        }
    }
    return lines.last(keptCount);
}

std::string recentDiagnosticLogExcerpt(LocalDiagnosticLog& log, std::string_view displayName, Date now) {
    const Selection selection = selectLines(log);
    const std::span<const std::string> useful = selection.lines;
    const auto included = trimDiagnosticLinesToCharacterBudget(useful.last(std::min(useful.size(), maximumLineCount)),
                                                               maximumCharacterCount);
    std::string excerpt = fmt::format(
        "{} diagnostic logs\n"
        "Generated: {}\n"
        "Source: app-local diagnostic log\n"
        "Window used: {}\n"
        "Included lines: {}\n"
        "Hidden repetitive/stale lines: {}\n"
        "Line policy: last {}, or at least the last {} useful {} lines when available; capped at {} lines and {} "
        "characters.\n"
        "Email filters: obsolete copy-log diagnostics hidden; repeated controller-init and immediate-restore lines "
        "limited; trimming keeps whole log lines.\n",
        displayName, formatDate(now, "yyyy-MM-dd HH:mm:ss Z", TimeZone::utc), selection.windowLabel, included.size(),
        selection.hiddenCount, firstWindow.label, wantedLineCount, displayName, maximumLineCount,
        maximumCharacterCount);

    const std::string lines = text::joined(included, "\n");
    if (lines.empty()) {
        return excerpt + fmt::format("(No matching {} log entries were found.)\n", displayName);
    }
    if (included.size() < useful.size()) {
        excerpt += "[Older log lines omitted to keep this email draft manageable.]\n";
    }
    return excerpt + lines;
}

} // namespace parvex::maintenance
