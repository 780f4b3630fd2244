#include "libs/finder-features/PasteboardServices.h"

#include "libs/finder-features/FreeName.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using PasteError = PasteboardPasteServiceError;
using MoveError = PasteboardMoveServiceError;

constexpr std::size_t sourceLimit = FinderSelection::maximumSelectedItemCount;
constexpr std::array pasteCaseNames{"tooManySources", "sourceMissing",  "targetIsSymbolicLink", "recursivePaste",
                                    "pasteFailed",    "emptySelection", "emptyPasteboard"};
constexpr std::array moveCaseNames{"tooManySources", "sourceMissing", "targetIsSymbolicLink", "sourceAlreadyInTarget",
                                   "recursiveMove",  "moveFailed",    "emptySelection",       "emptyPasteboard"};

/// A link to a folder travels as a link, and so is none.
bool isRealFolder(const FileSystem& files, const Path& item) {
    return files.typeOf(item) == FileStatus::Type::folder;
}

/// What pasting and moving share; they report it with cases of the same names.
template <class Failure>
class Transfer {
public:
    using Case = typename Failure::Case;

    Transfer(const FileSystem& files, const std::vector<Path>& sources, const FinderSelection& selection)
        : files_(files) {
        if (selection.isEmpty()) {
            throw Failure(Case::emptySelection);
        }
        target_ = FinderPathResolver(files).directoryURL(selection.urls().front()).path;

        std::vector<FileUrl> urls(sources.size());
        std::ranges::transform(sources, urls.begin(), [](const Path& source) { return FileUrl{source}; });
        sources_ = normalizedSelectionURLs(urls, sourceLimit + 1);
        if (sources_.empty()) {
            throw Failure(Case::emptyPasteboard);
        }
        if (sources_.size() > sourceLimit) {
            throw Failure(Case::tooManySources, {}, sources_.size(), sourceLimit);
        }
        if (const auto link = files.firstSymbolicLinkInPath(target_)) {
            throw Failure(Case::targetIsSymbolicLink, *link);
        }
    }

    [[nodiscard]] const Path& target() const { return target_; }

    [[nodiscard]] bool holdsTarget(const Path& source) const {
        return isRealFolder(files_, source) && FinderPathResolver::directoryCovers(files_, source, target_);
    }

    void checkSources(const std::function<std::optional<Case>(const Path&)>& objection) const {
        for (const FileUrl& source : sources_) {
            const bool exists = itemExistsOrIsSymbolicLink(files_, source.path);
            if (const auto refusal = exists ? objection(source.path) : Case::sourceMissing) {
                throw Failure(*refusal, source.path);
            }
        }
    }

    [[nodiscard]] std::vector<FileUrl> run(void (FileSystem::*operation)(const Path&, const Path&, Links) const,
                                           Case failure) const {
        std::vector<FileUrl> arrived;
        for (const FileUrl& source : sources_) {
            FileUrl destination = PasteboardMoveService(files_).uniqueDestinationURL(source.path, target_);
            try {
                (files_.*operation)(source.path, destination.path, Links::refuseLast);
            } catch (const FileError&) {
                throw Failure(failure, destination.path);
            }
            arrived.push_back(std::move(destination));
        }
        return arrived;
    }

private:
    const FileSystem& files_;
    Path target_;
    std::vector<FileUrl> sources_;
};

} // namespace

PasteboardPasteServiceError::PasteboardPasteServiceError(Case kind, Path path, std::size_t count, std::size_t limit)
    : Error(genericErrorDescription("PasteboardPasteServiceError", pasteCaseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      path(std::move(path)),
      count(count),
      limit(limit) {}

PasteboardMoveServiceError::PasteboardMoveServiceError(Case kind, Path path, std::size_t count, std::size_t limit)
    : Error(genericErrorDescription("PasteboardMoveServiceError", moveCaseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      path(std::move(path)),
      count(count),
      limit(limit) {}

std::vector<FileUrl> PasteboardPasteService::paste(const std::vector<Path>& sourceURLs,
                                                   const FinderSelection& selection) const {
    const Transfer<PasteError> transfer(files_, sourceURLs, selection);
    transfer.checkSources([&](const Path& source) {
        return transfer.holdsTarget(source) ? std::optional(PasteError::Case::recursivePaste) : std::nullopt;
    });
    return transfer.run(&FileSystem::copy, PasteError::Case::pasteFailed);
}

std::vector<FileUrl> PasteboardMoveService::move(const std::vector<Path>& sourceURLs,
                                                 const FinderSelection& selection) const {
    const Transfer<MoveError> transfer(files_, sourceURLs, selection);
    transfer.checkSources([&](const Path& source) -> std::optional<MoveError::Case> {
        if (source == transfer.target()) {
            return MoveError::Case::recursiveMove;
        }
        if (resolvesToSameLocation(files_, parentFolder(source), transfer.target())) {
            return MoveError::Case::sourceAlreadyInTarget;
        }
        return transfer.holdsTarget(source) ? std::optional(MoveError::Case::recursiveMove) : std::nullopt;
    });
    return transfer.run(&FileSystem::move, MoveError::Case::moveFailed);
}

FileUrl PasteboardMoveService::uniqueDestinationURL(const Path& source, const Path& folder) const {
    return {firstFreeName(files_, folder, lastComponent(source)), isRealFolder(files_, source)};
}

} // namespace parvex::finder
