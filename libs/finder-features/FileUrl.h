#pragma once

#include "libs/foundation/Url.h"

namespace parvex::finder {

/// A local item as a file URL names it: a standardized path, and whether the URL marks it as a folder.
struct FileUrl {
    Path path; ///< without a trailing separator
    bool hasDirectoryPath = false;

    [[nodiscard]] static FileUrl file(const Path& path) { return {standardized(path), false}; }
    [[nodiscard]] static FileUrl folder(const Path& path) { return {standardized(path), true}; }
    /// Nothing for a URL that names no local item.
    [[nodiscard]] static std::optional<FileUrl> from(const Url& url);

    [[nodiscard]] FileUrl parent() const { return {parentFolder(path), true}; }
    /// The path, ending in "/" when it is marked as a folder.
    [[nodiscard]] std::string markedPath() const;

    bool operator==(const FileUrl&) const = default;
};

/// Those of the URLs that name local items, in order.
[[nodiscard]] std::vector<FileUrl> fileUrls(std::span<const Url> urls);

} // namespace parvex::finder
