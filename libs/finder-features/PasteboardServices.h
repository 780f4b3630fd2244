#pragma once

#include "libs/finder-features/FinderPathResolver.h"

/// Paste and Move Here. Both bring items into the directory of the first selected item under the first free name.
/// They check every source before they touch any; when a transfer fails, the items before it stay where they arrived.
namespace parvex::finder {

class PasteboardPasteServiceError : public Error {
public:
    enum class Case {
        tooManySources,
        sourceMissing,
        targetIsSymbolicLink,
        recursivePaste,
        pasteFailed,
        emptySelection,
        emptyPasteboard,
    };

    explicit PasteboardPasteServiceError(Case kind, Path path = {}, std::size_t count = 0, std::size_t limit = 0);

    Case kind;
    Path path;         ///< the source, the link, or the destination that failed
    std::size_t count; ///< for `tooManySources`; counting stops one past the limit
    std::size_t limit;
};

class PasteboardMoveServiceError : public Error {
public:
    enum class Case {
        tooManySources,
        sourceMissing,
        targetIsSymbolicLink,
        sourceAlreadyInTarget,
        recursiveMove,
        moveFailed,
        emptySelection,
        emptyPasteboard,
    };

    explicit PasteboardMoveServiceError(Case kind, Path path = {}, std::size_t count = 0, std::size_t limit = 0);

    Case kind;
    Path path;         ///< the source, the link, or the destination that failed
    std::size_t count; ///< for `tooManySources`; counting stops one past the limit
    std::size_t limit;
};

class PasteboardPasteService {
public:
    explicit PasteboardPasteService(const FileSystem& files) : files_(files) {}

    /// The copies, in the order of their sources. Throws `PasteboardPasteServiceError`.
    std::vector<FileUrl> paste(const std::vector<Path>& sourceURLs, const FinderSelection& selection) const;

private:
    const FileSystem& files_;
};

class PasteboardMoveService {
public:
    explicit PasteboardMoveService(const FileSystem& files) : files_(files) {}

    /// Where the items now are, in order. Throws `PasteboardMoveServiceError`.
    std::vector<FileUrl> move(const std::vector<Path>& sourceURLs, const FinderSelection& selection) const;

    [[nodiscard]] FileUrl uniqueDestinationURL(const Path& source, const Path& folder) const;

private:
    const FileSystem& files_;
};

} // namespace parvex::finder
