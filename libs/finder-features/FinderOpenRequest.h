#pragma once

#include "libs/finder-features/FinderSelection.h"
#include "libs/foundation/Uuid.h"
#include "libs/foundation/Value.h"

#include <map>

namespace parvex::finder {

/// The one message from the extension to the application: what the user chose, and on which items.
/// Making and decoding one both drop or empty whatever breaks a limit.
struct FinderOpenRequest {
    using Bookmarks = std::map<std::string, Bytes>;

    static constexpr std::size_t maximumAppIdentifierUTF8Bytes = 4096;
    static constexpr std::size_t maximumSecurityScopedBookmarkDataBytes = 1'048'576;

    Uuid id;
    /// A request identifier of `FinderOpenRequestRelay`, or the identifier of a supported application.
    std::string appIdentifier;
    std::vector<std::string> selectedPaths;       ///< a folder's ends in "/"
    std::optional<std::string> currentFolderPath; ///< without a trailing "/"
    Bookmarks selectedSecurityScopedBookmarks;    ///< by the path of a selected item or of the current folder
    Date createdAt;

    [[nodiscard]] static FinderOpenRequest make(const Uuid& id, std::string_view appIdentifier,
                                                const std::vector<FileUrl>& selectedURLs,
                                                const std::optional<FileUrl>& currentFolderURL,
                                                const Bookmarks& bookmarks, Date createdAt);

    /// Throws `CodingError`, also for a path that is not UTF-8.
    [[nodiscard]] Bytes encode() const;
    /// Throws `CodingError`. The result is `normalized`.
    [[nodiscard]] static FinderOpenRequest decode(ByteView text, const DirectoryTest& isDirectory);
    /// Made again from its own fields, with the test telling folders that came without their "/".
    [[nodiscard]] FinderOpenRequest normalized(const DirectoryTest& isDirectory) const;

    [[nodiscard]] FinderSelection selection() const { return FinderSelection::fromPaths(selectedPaths); }
    [[nodiscard]] std::optional<FinderSelection> currentFolderSelection() const;
    /// Nothing without a current folder.
    [[nodiscard]] std::optional<FinderOpenRequest> replacingSelectionWithCurrentFolder() const;
    /// Unchanged without a current folder.
    [[nodiscard]] FinderOpenRequest usingCurrentFolderSelection() const;

    bool operator==(const FinderOpenRequest&) const = default;

    static void members(auto& member);
};

} // namespace parvex::finder
