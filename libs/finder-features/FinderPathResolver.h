#pragma once

#include "libs/finder-features/FinderSelection.h"
#include "libs/foundation/Enum.h"
#include "libs/foundation/FileSystem.h"

namespace parvex::finder {

/// What of a selection an application is handed.
enum class FinderPathArgumentMode {
    firstDirectory,
    allSelectedItems,
    allWorkspaceDirectories, ///< the directory of every item, each once
};

constexpr auto rawValues(FinderPathArgumentMode) {
    using enum FinderPathArgumentMode;
    return std::to_array<RawValue<FinderPathArgumentMode>>({
        {firstDirectory, "firstDirectory"},
        {allSelectedItems, "allSelectedItems"},
        {allWorkspaceDirectories, "allWorkspaceDirectories"},
    });
}

/// Turns a selection into the paths that an action works on.
struct FinderPathResolver {
    /// Asks the disk.
    explicit FinderPathResolver(const FileSystem& files);
    explicit FinderPathResolver(DirectoryTest isDirectory) : isDirectory(std::move(isDirectory)) {}

    /// A folder is its own directory; that of a file is the folder that holds it.
    [[nodiscard]] FileUrl directoryURL(const FileUrl& item) const;
    [[nodiscard]] std::vector<FileUrl> argumentURLs(const FinderSelection& selection,
                                                    FinderPathArgumentMode mode) const;

    /// Whether the item is the directory or lies inside it, once links are resolved.
    [[nodiscard]] static bool directoryCovers(const FileSystem& files, const Path& directory, const Path& item);

    DirectoryTest isDirectory;
};

} // namespace parvex::finder
