#pragma once

#include "libs/foundation/Enum.h"
#include "libs/foundation/Error.h"

#include <cstdint>

namespace parvex::safes {

/// What the Safe engine throws. Failures of the disk pass through beside it, as `FileError`.
class SecureArchiveError : public Error {
public:
    enum class Case {
        unsupportedVersion,  ///< with the `version` that was read
        pathTraversal,       ///< `path` is the offending relative path
        conflict,            ///< `path` is the item in the way, or a link where there must be none
        unsupportedFileType, ///< `path` is the item refused
        emptySelection,
        invalidArchive,
        wrongPasswordOrCorruptArchive,
        cancelled,
        cryptoFailed,
        manifestTooLarge,
        archiveContainsItself,
    };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::unsupportedVersion, "unsupportedVersion"},
            {Case::pathTraversal, "pathTraversal"},
            {Case::conflict, "conflict"},
            {Case::unsupportedFileType, "unsupportedFileType"},
            {Case::emptySelection, "emptySelection"},
            {Case::invalidArchive, "invalidArchive"},
            {Case::wrongPasswordOrCorruptArchive, "wrongPasswordOrCorruptArchive"},
            {Case::cancelled, "cancelled"},
            {Case::cryptoFailed, "cryptoFailed"},
            {Case::manifestTooLarge, "manifestTooLarge"},
            {Case::archiveContainsItself, "archiveContainsItself"},
        });
    }

    explicit SecureArchiveError(Case kind, std::string_view path = {}, std::uint8_t version = 0);
    /// A `conflict` for a symbolic link found where a path must have none.
    [[nodiscard]] static SecureArchiveError linkInPath(std::string_view link);

    bool operator==(const SecureArchiveError& other) const;

    Case kind;
    std::string path;
    std::uint8_t version;
    /// Whether `path` is a symbolic link that stands in the way rather than an item; it tells the user why.
    bool isSymbolicLink = false;
};

} // namespace parvex::safes
