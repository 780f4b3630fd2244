#include "libs/finder-features/NewFileService.h"

#include "libs/finder-features/FreeName.h"

namespace parvex::finder {
namespace {

using Case = NewFileServiceError::Case;

constexpr unsigned documentPermissions = 0644;
constexpr std::array caseNames{"targetIsSymbolicLink", "creationFailed", "emptySelection"};

} // namespace

NewFileServiceError::NewFileServiceError(Case kind, Path path)
    : Error(genericErrorDescription("NewFileServiceError", caseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      path(std::move(path)) {}

FileUrl NewFileService::createFile(const FinderSelection& selection) const {
    return create(uniqueFileURL(targetFolder(selection)));
}

FileUrl NewFileService::createFolder(const FinderSelection& selection) const {
    return create(uniqueFolderURL(targetFolder(selection)));
}

FileUrl NewFileService::uniqueFileURL(const Path& folder) const {
    return FileUrl::file(firstFreeName(files_, folder, "Untitled.txt"));
}

FileUrl NewFileService::uniqueFolderURL(const Path& folder) const {
    return FileUrl::folder(firstFreeName(files_, folder, "Untitled Folder"));
}

Path NewFileService::targetFolder(const FinderSelection& selection) const {
    if (selection.isEmpty()) {
        throw NewFileServiceError(Case::emptySelection);
    }
    Path folder = pathResolver_.directoryURL(selection.urls().front()).path;
    if (const auto link = files_.firstSymbolicLinkInPath(folder)) {
        throw NewFileServiceError(Case::targetIsSymbolicLink, *link);
    }
    return folder;
}

FileUrl NewFileService::create(FileUrl item) const {
    try {
        if (item.hasDirectoryPath) {
            files_.createFolder(item.path);
        } else {
            files_.create(item.path, documentPermissions).close();
        }
    } catch (const FileError&) {
        throw NewFileServiceError(Case::creationFailed, item.path);
    }
    return item;
}

} // namespace parvex::finder
