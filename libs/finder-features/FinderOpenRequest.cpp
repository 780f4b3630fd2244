#include "libs/finder-features/FinderOpenRequest.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/TextHash.h"

namespace parvex::finder {
namespace {

std::string normalizedAppIdentifier(std::string_view identifier) {
    const std::string_view trimmed = text::trimmed(identifier);
    const bool isUsable = trimmed.size() <= FinderOpenRequest::maximumAppIdentifierUTF8Bytes &&
                          !text::containsAny(trimmed, text::isAsciiControl);
    return isUsable ? std::string(trimmed) : std::string();
}

FinderOpenRequest::Bookmarks bookmarksOf(const FinderSelection& selection, const std::optional<std::string>& folder,
                                         const FinderOpenRequest::Bookmarks& bookmarks) {
    if (bookmarks.empty()) {
        return {};
    }
    TextSet allowed;
    for (const FileUrl& url : selection.urls()) {
        allowed.insert(url.path.native());
    }
    if (folder) {
        allowed.insert(*folder);
    }
    FinderOpenRequest::Bookmarks kept;
    for (const auto& [key, data] : bookmarks) {
        const std::string path = standardized(key);
        if (isUsablePath(key) && allowed.contains(path) &&
            data.size() <= FinderOpenRequest::maximumSecurityScopedBookmarkDataBytes) {
            kept.emplace(path, data);
        }
    }
    return kept;
}

std::string asFolderPath(const std::string& path) {
    return FileUrl{path, true}.markedPath();
}

} // namespace

void FinderOpenRequest::members(auto& member) {
    member("selectedPaths", &FinderOpenRequest::selectedPaths);
    member("currentFolderPath", &FinderOpenRequest::currentFolderPath);
    member("id", &FinderOpenRequest::id);
    member("appIdentifier", &FinderOpenRequest::appIdentifier);
    member("selectedSecurityScopedBookmarks", &FinderOpenRequest::selectedSecurityScopedBookmarks, coding::defaulted);
    member("createdAt", &FinderOpenRequest::createdAt);
}

FinderOpenRequest FinderOpenRequest::make(const Uuid& id, std::string_view appIdentifier,
                                          const std::vector<FileUrl>& selectedURLs,
                                          const std::optional<FileUrl>& currentFolderURL, const Bookmarks& bookmarks,
                                          Date createdAt) {
    FinderOpenRequest request{
        .id = id, .appIdentifier = normalizedAppIdentifier(appIdentifier), .createdAt = createdAt};
    const FinderSelection selection(selectedURLs);
    for (const FileUrl& url : selection.urls()) {
        request.selectedPaths.push_back(url.markedPath());
    }
    if (currentFolderURL) {
        if (const auto kept = normalizedSelectionURLs({&*currentFolderURL, 1}); !kept.empty()) {
            request.currentFolderPath = kept.front().path;
        }
    }
    request.selectedSecurityScopedBookmarks = bookmarksOf(selection, request.currentFolderPath, bookmarks);
    return request;
}

Bytes FinderOpenRequest::encode() const {
    return json::encode(*this);
}

FinderOpenRequest FinderOpenRequest::decode(ByteView text, const DirectoryTest& isDirectory) {
    return json::decode<FinderOpenRequest>(text).normalized(isDirectory);
}

FinderOpenRequest FinderOpenRequest::normalized(const DirectoryTest& isDirectory) const {
    const bool hasFolder = currentFolderPath && isUsablePath(*currentFolderPath);
    return make(id, appIdentifier, FinderSelection::fromPaths(selectedPaths, isDirectory).urls(),
                hasFolder ? std::optional(FileUrl::folder(*currentFolderPath)) : std::nullopt,
                selectedSecurityScopedBookmarks, createdAt);
}

std::optional<FinderSelection> FinderOpenRequest::currentFolderSelection() const {
    if (!currentFolderPath) {
        return std::nullopt;
    }
    return FinderSelection::fromPaths({asFolderPath(*currentFolderPath)});
}

std::optional<FinderOpenRequest> FinderOpenRequest::replacingSelectionWithCurrentFolder() const {
    if (!currentFolderPath) {
        return std::nullopt;
    }
    FinderOpenRequest request = *this;
    request.selectedPaths = {asFolderPath(*currentFolderPath)};
    return request;
}

FinderOpenRequest FinderOpenRequest::usingCurrentFolderSelection() const {
    return replacingSelectionWithCurrentFolder().value_or(*this);
}

} // namespace parvex::finder
