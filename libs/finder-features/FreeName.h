#pragma once

#include "libs/finder-features/FinderFeaturePathSafety.h"

namespace parvex::finder {

/// The name in that folder, or the first of "base 2.extension", "base 3.extension", ... that nothing there has.
/// A dangling link takes a name too.
[[nodiscard]] inline Path firstFreeName(const FileSystem& files, const Path& folder, std::string_view name) {
    const Path place = standardized(folder);
    Path candidate = place / name;
    for (std::uint64_t number = 2; itemExistsOrIsSymbolicLink(files, candidate); ++number) {
        candidate = place / numberedName(baseName(name), number, pathExtension(name));
    }
    return candidate;
}

} // namespace parvex::finder
