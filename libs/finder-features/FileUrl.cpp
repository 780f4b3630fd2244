#include "libs/finder-features/FileUrl.h"

namespace parvex::finder {

std::optional<FileUrl> FileUrl::from(const Url& url) {
    const auto path = url.filePath();
    if (!path || !path->is_absolute()) {
        return std::nullopt;
    }
    return FileUrl{standardized(*path), url.path.ends_with('/')};
}

std::string FileUrl::markedPath() const {
    return hasDirectoryPath && !path.native().ends_with('/') ? path.native() + '/' : path.native();
}

std::vector<FileUrl> fileUrls(std::span<const Url> urls) {
    std::vector<FileUrl> items;
    items.reserve(urls.size());
    for (const Url& url : urls) {
        if (auto item = FileUrl::from(url)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}

} // namespace parvex::finder
