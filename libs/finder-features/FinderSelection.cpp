#include "libs/finder-features/FinderSelection.h"

#include "libs/foundation/Text.h"
#include "libs/foundation/TextHash.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr std::string_view nul{"\0", 1};

} // namespace

FinderSelection::FinderSelection(const std::vector<FileUrl>& urls) : urls_(normalizedSelectionURLs(urls)) {}

FinderSelection FinderSelection::fromPaths(const std::vector<std::string>& paths, const DirectoryTest& isDirectory) {
    std::vector<FileUrl> urls;
    for (const std::string& path : paths) {
        if (isUsablePath(path)) {
            urls.push_back({path, path.ends_with('/')});
        }
    }
    // The limits come first, so that a long list costs no more questions to the disk than a selection can hold.
    FinderSelection selection(urls);
    for (FileUrl& url : selection.urls_) {
        url.hasDirectoryPath = url.hasDirectoryPath || (isDirectory && isDirectory(url.path));
    }
    return selection;
}

std::vector<Path> FinderSelection::paths() const {
    std::vector<Path> paths(urls_.size());
    std::ranges::transform(urls_, paths.begin(), &FileUrl::path);
    return paths;
}

bool isUsablePath(std::string_view path) {
    return path.starts_with('/') && path.size() <= FinderSelection::maximumPathUTF8Bytes && !text::contains(path, nul);
}

std::vector<FileUrl> normalizedSelectionURLs(std::span<const FileUrl> urls, std::size_t limit) {
    std::vector<FileUrl> kept;
    TextSet seen;
    for (const FileUrl& url : urls) {
        if (kept.size() == limit) {
            break;
        }
        Path path = standardized(url.path);
        // A ".." may have taken a NUL out of the standardized form.
        if (!text::contains(url.path.native(), nul) && isUsablePath(path.native()) &&
            seen.insert(path.native()).second) {
            kept.push_back({std::move(path), url.hasDirectoryPath});
        }
    }
    return kept;
}

} // namespace parvex::finder
