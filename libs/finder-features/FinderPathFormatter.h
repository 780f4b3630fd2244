#pragma once

#include "libs/finder-features/FinderSelection.h"
#include "libs/foundation/Enum.h"

namespace parvex::finder {

enum class FinderCopyPathEscaping { none, shell };

constexpr auto rawValues(FinderCopyPathEscaping) {
    using enum FinderCopyPathEscaping;
    return std::to_array<RawValue<FinderCopyPathEscaping>>({{none, "none"}, {shell, "shell"}});
}

/// Paths as text for the pasteboard.
struct FinderPathFormatter {
    [[nodiscard]] static std::string pathString(const FileUrl& url, FinderCopyPathEscaping escaping);
    /// One path a line, with no line feed after the last.
    [[nodiscard]] static std::string copyText(std::span<const FileUrl> urls, FinderCopyPathEscaping escaping);
};

/// The text that Copy Path makes of a selection.
struct CopyPathService {
    [[nodiscard]] static std::string text(const FinderSelection& selection, FinderCopyPathEscaping escaping) {
        return FinderPathFormatter::copyText(selection.urls(), escaping);
    }
};

} // namespace parvex::finder
