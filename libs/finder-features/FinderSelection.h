#pragma once

#include "libs/finder-features/FileUrl.h"

#include <functional>

namespace parvex::finder {

using DirectoryTest = std::function<bool(const Path&)>;

/// The items that an action works on, in the user's order: absolute, standardized, each path once, within the limits.
/// What breaks a rule is left out.
class FinderSelection {
public:
    static constexpr std::size_t maximumSelectedItemCount = 4096;
    static constexpr std::size_t maximumPathUTF8Bytes = 4096;

    FinderSelection() = default;
    explicit FinderSelection(const std::vector<FileUrl>& urls);

    /// A path names a folder when it ends in "/", or when there is a test and it says so.
    [[nodiscard]] static FinderSelection fromPaths(const std::vector<std::string>& paths,
                                                   const DirectoryTest& isDirectory = {});

    [[nodiscard]] const std::vector<FileUrl>& urls() const { return urls_; }
    [[nodiscard]] std::vector<Path> paths() const;
    [[nodiscard]] bool isEmpty() const { return urls_.empty(); }

    bool operator==(const FinderSelection&) const = default;

private:
    std::vector<FileUrl> urls_;
};

/// Absolute, free of NUL and within `maximumPathUTF8Bytes`.
[[nodiscard]] bool isUsablePath(std::string_view path);

/// The first `limit` usable items, standardized, each path once.
[[nodiscard]] std::vector<FileUrl>
normalizedSelectionURLs(std::span<const FileUrl> urls, std::size_t limit = FinderSelection::maximumSelectedItemCount);

} // namespace parvex::finder
