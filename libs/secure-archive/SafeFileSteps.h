#pragma once

#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/FileSystem.h"

// The steps by which archives are read, staged and put in place without following a link.

namespace parvex::safes {

/// Before the user's umask, like any other file of theirs.
inline constexpr unsigned defaultFilePermissions = 0666;

/// Throws `conflict` with the first link on the path.
void requireNoSymbolicLink(const FileSystem& files, const Path& path);
/// Throws `unsupportedFileType` for a link anywhere on the path, and for what is no regular file.
[[nodiscard]] File openRegularFileNoFollow(const FileSystem& files, const Path& path);

/// Fills a buffer as `File::read` does, a small piece at a time. The system copies into memory that was just used
/// far faster than into megabytes of it: without this, sealing a large file took a quarter longer.
class PieceReader {
public:
    [[nodiscard]] std::size_t read(File& file, std::span<std::uint8_t> buffer);

private:
    static constexpr std::size_t pieceSize = 65'536;

    crypto::SecretBytes piece_{pieceSize};
};

/// What the work folders inside a folder of the temporary directory are named by.
constexpr std::string_view workFolderPrefix = "work";

/// A private folder inside the folder of that name in the temporary directory.
[[nodiscard]] StagingFolder makeTemporaryWorkFolder(const FileSystem& files, const Path& temporaryDirectory,
                                                    std::string_view name);
/// A private, hidden folder beside the target, so that moves into the target are renames. Makes missing parents, and
/// first sweeps the leftovers of the prefix there, whichever item they were made for.
[[nodiscard]] StagingFolder makeSiblingWorkFolder(const FileSystem& files, const Path& target, std::string_view prefix);
/// The nearest existing folder above the item: on its volume, and found without creating anything.
[[nodiscard]] Path replacementDirectory(const FileSystem& files, const Path& item);

/// Puts a complete, synced file from its staging folder in the destination's place, which lies on the same volume, in
/// one rename. A link there is itself replaced. Makes missing parents.
void moveArchiveIntoPlace(const FileSystem& files, const Path& destination, const Path& staged);

/// Of a link itself; nothing when the place is free. Unlike `typeOf` it throws when that cannot be told.
[[nodiscard]] std::optional<FileStatus::Type> itemType(const FileSystem& files, const Path& path);

} // namespace parvex::safes
