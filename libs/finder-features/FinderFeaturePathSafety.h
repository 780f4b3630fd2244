#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::finder {

/// What the library asks before it touches a file, beyond `FileSystem::firstSymbolicLinkInPath` and `isPlainFileName`.
/// A question that the disk cannot answer counts as "nothing is there".
struct FinderFeaturePathSafety {
    /// A link, even to a regular file, is neither.
    [[nodiscard]] static bool isMissingOrRegularFile(const FileSystem& files, const Path& path) {
        return files.typeOf(path).value_or(FileStatus::Type::regular) == FileStatus::Type::regular;
    }
};

[[nodiscard]] inline bool itemExistsOrIsSymbolicLink(const FileSystem& files, const Path& path) {
    return files.typeOf(path).has_value();
}

[[nodiscard]] inline bool resolvesToSameLocation(const FileSystem& files, const Path& left, const Path& right) {
    return files.resolved(standardized(left)) == files.resolved(standardized(right));
}

} // namespace parvex::finder
