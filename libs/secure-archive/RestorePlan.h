#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/IndexIterator.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveManifest.h"

namespace parvex::safes {

/// Some of a manifest's entries, in an order of their own, by their places in it.
class EntryList {
public:
    using Iterator = IndexIterator<EntryList, SecureArchiveEntry>;

    EntryList(const SecureArchiveManifest& manifest, std::vector<std::uint32_t> places)
        : manifest_(&manifest), places_(std::move(places)) {}

    [[nodiscard]] std::size_t size() const { return places_.size(); }
    [[nodiscard]] bool empty() const { return places_.empty(); }
    [[nodiscard]] SecureArchiveEntry operator[](std::size_t index) const { return (*manifest_)[places_[index]]; }
    [[nodiscard]] Iterator begin() const { return {*this, 0}; }
    [[nodiscard]] Iterator end() const { return {*this, places_.size()}; }

private:
    const SecureArchiveManifest* manifest_;
    std::vector<std::uint32_t> places_;
};

/// The entries that the selection stands for, or all without one, sorted by path. Throws `emptySelection` when there
/// are none, and what `validateSelectionPaths` throws.
[[nodiscard]] EntryList selectEntries(const SecureArchiveManifest& manifest,
                                      const std::optional<PathSelection>& selection);

/// Decides where under the destination each entry of one restore goes. It only looks at the disk. No item is restored
/// under a name of the program's own (`nameFromOutside`), which a later sweep there would take for its leftover.
class RestorePlan {
public:
    RestorePlan(const FileSystem& files, Path destination, SecureArchiveConflictPolicy policy,
                const EntryList& entries);

    /// The entry's path under the destination. Throws `conflict` when the policy is `fail` and the place is taken.
    [[nodiscard]] std::string place(const SecureArchiveEntry& entry);

private:
    struct Folder {
        std::string path; ///< under the destination
        bool isOnDisk;    ///< when it is not, nothing can be in the way inside it
    };

    /// Each folder is decided once, after those above it; the entries below it then follow its new name.
    const Folder& placeFolder(std::string_view path);
    [[nodiscard]] std::optional<FileStatus::Type> occupant(const Folder& parent, const std::string& path) const;
    [[nodiscard]] std::string uniqueDestinationName(const std::string& path, SecureArchiveEntry::Kind kind);

    const FileSystem& files_;
    Path destination_;
    SecureArchiveConflictPolicy policy_;
    TextMap<std::string_view> folderEntries_; ///< their paths, by folded key
    TextMap<Folder> folders_;                 ///< by folded key; "" is the destination
    UsedNames usedNames_;
};

} // namespace parvex::safes
