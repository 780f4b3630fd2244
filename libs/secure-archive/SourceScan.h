#pragma once

#include "libs/foundation/FileSystem.h"

#include <span>

namespace parvex::safes {

/// The selected items that exist, in packing order, without those that lie inside another. Throws `emptySelection`,
/// and `conflict` for a link above an item.
[[nodiscard]] std::vector<Path> scanSources(const FileSystem& files, std::span<const Path> selection);

/// An item on disk, and the valid and unique name that it gets at the top level of a Safe.
struct NamedSource {
    /// What comes out of a Safe has valid and unique names already, and keeps them.
    enum class Origin { selection, formerSafe };

    Path location;
    std::string name;
    Origin origin = Origin::selection;
};

/// An item as the walk found it.
struct SourceItem {
    std::string location;
    std::string path; ///< inside the Safe
    FileStatus::Type type = FileStatus::Type::other;
    std::uint64_t size = 0; ///< 0 unless it is a regular file
};

/// The sources and all below them in packing order, each folder before its contents. No link is followed. Throws
/// `pathTraversal` for a tree that is too deep, and `manifestTooLarge` above that many files and folders.
[[nodiscard]] std::vector<SourceItem> walkSources(const FileSystem& files, std::span<const NamedSource> sources,
                                                  std::size_t entryLimit);

/// Throws `cryptoFailed` when the sum does not fit.
[[nodiscard]] std::int64_t totalSourceByteCount(std::span<const SourceItem> items);

} // namespace parvex::safes
