#pragma once

#include "libs/finder-features/FinderPathResolver.h"

namespace parvex::finder {

class NewFileServiceError : public Error {
public:
    enum class Case { targetIsSymbolicLink, creationFailed, emptySelection };

    explicit NewFileServiceError(Case kind, Path path = {});

    Case kind;
    Path path; ///< the link, or the item that was to be made
};

/// New File and New Folder: makes an empty "Untitled" item in the directory of the first selected item.
class NewFileService {
public:
    explicit NewFileService(const FileSystem& files) : files_(files), pathResolver_(files) {}

    /// These two throw `NewFileServiceError`, and never touch an existing item.
    FileUrl createFile(const FinderSelection& selection) const;
    FileUrl createFolder(const FinderSelection& selection) const;

    [[nodiscard]] FileUrl uniqueFileURL(const Path& folder) const;
    [[nodiscard]] FileUrl uniqueFolderURL(const Path& folder) const;

private:
    [[nodiscard]] Path targetFolder(const FinderSelection& selection) const;
    [[nodiscard]] FileUrl create(FileUrl item) const;

    const FileSystem& files_;
    FinderPathResolver pathResolver_;
};

} // namespace parvex::finder
