#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/IndexIterator.h"

#include <span>

namespace parvex::safes {

/// The selected items that exist, in packing order, without those that lie inside another. Throws `emptySelection`,
/// and `conflict` for a link above an item.
[[nodiscard]] std::vector<Path> scanSources(const FileSystem& files, std::span<const Path> selection);

/// An item on disk, and the valid and unique name that it gets at the top level of a Safe.
struct NamedSource {
    /// What comes out of a Safe has valid and unique names already, and keeps them.
    enum class Origin { selection, formerSafe };

    Path location;
    std::string name;
    Origin origin = Origin::selection;
};

/// An item as the walk found it: views into the list that holds it.
struct SourceItem {
    std::string_view location;
    std::string_view path; ///< inside the Safe
    FileStatus::Type type = FileStatus::Type::other;
    std::uint64_t size = 0; ///< 0 unless it is a regular file
};

/// The items of a walk. There may be a hundred thousand, so their texts are held as one, beside records of a fixed
/// size.
class SourceList {
public:
    using Iterator = IndexIterator<SourceList, SourceItem>;

    [[nodiscard]] std::size_t size() const { return records_.size(); }
    [[nodiscard]] SourceItem operator[](std::size_t index) const;
    [[nodiscard]] Iterator begin() const { return {*this, 0}; }
    [[nodiscard]] Iterator end() const { return {*this, size()}; }

    void append(const SourceItem& item);

private:
    struct Record {
        std::size_t location;
        std::size_t locationLength;
        std::size_t pathLength;
        std::uint64_t size;
        FileStatus::Type type;
    };

    std::string text_; ///< each location followed by its path
    std::vector<Record> records_;
};

/// The sources and all below them in packing order, each folder before its contents. No link is followed. Throws
/// `pathTraversal` for a tree that is too deep, and `manifestTooLarge` above that many files and folders.
[[nodiscard]] SourceList walkSources(const FileSystem& files, std::span<const NamedSource> sources,
                                     std::size_t entryLimit);

/// Throws `cryptoFailed` when the sum does not fit.
[[nodiscard]] std::int64_t totalSourceByteCount(const SourceList& items);

} // namespace parvex::safes
