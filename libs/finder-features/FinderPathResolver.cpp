#include "libs/finder-features/FinderPathResolver.h"

namespace parvex::finder {

FinderPathResolver::FinderPathResolver(const FileSystem& files)
    : isDirectory([&files](const Path& path) { return files.isFolder(path); }) {}

FileUrl FinderPathResolver::directoryURL(const FileUrl& item) const {
    const FileUrl folder = FileUrl::folder(item.path);
    return item.hasDirectoryPath || isDirectory(folder.path) ? folder : folder.parent();
}

std::vector<FileUrl> FinderPathResolver::argumentURLs(const FinderSelection& selection,
                                                      FinderPathArgumentMode mode) const {
    if (selection.isEmpty() || mode == FinderPathArgumentMode::allSelectedItems) {
        return selection.urls();
    }
    if (mode == FinderPathArgumentMode::firstDirectory) {
        return {directoryURL(selection.urls().front())};
    }
    std::vector<FileUrl> directories;
    for (const FileUrl& item : selection.urls()) {
        directories.push_back(directoryURL(item));
    }
    return normalizedSelectionURLs(directories);
}

bool FinderPathResolver::directoryCovers(const FileSystem& files, const Path& directory, const Path& item) {
    const Path outer = files.resolved(standardized(directory));
    const Path inner = files.resolved(standardized(item));
    return inner == outer || isInside(inner, outer);
}

} // namespace parvex::finder
