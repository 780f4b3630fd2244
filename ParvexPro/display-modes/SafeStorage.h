#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::displays {

/// Writes one kind of file without following a link or touching anything but a regular file, and words each refusal
/// for that kind. Refusals are thrown as `InstallerError`.
class SafeStorage {
public:
    /// The texts are keys of the string table; those about a link in a path take that link.
    struct Rules {
        std::uint64_t maximumBytes = 0;
        std::string_view tooLarge;
        std::string_view linkInFolderPath;
        std::string_view folderIsLink;
        std::string_view folderIsNoFolder;
        std::string_view linkInFilePath;
        std::string_view fileIsLink;
        std::string_view fileIsFolder;
        std::string_view fileIsNotRegular;
        std::string_view writeFailureLabel;
    };

    SafeStorage(const FileSystem& files, const Rules& rules) : files_(files), rules_(rules) {}

    void ensureStorageDirectory(const Path& folder) const;
    /// Throws the refusal that `write` would meet at that place. A file too large to have been read is not replaced.
    void validateDestination(const Path& file) const;
    /// Makes the folders above. A failure leaves the former file whole.
    void write(const Path& file, ByteView bytes) const;

private:
    void writeRegularFileNoFollow(const Path& file, ByteView bytes) const;
    void refuseLinks(const Path& item, std::string_view linkInPath, std::string_view isLink) const;
    [[noreturn]] void throwWriteFailure(const FileError& error) const;

    const FileSystem& files_;
    const Rules& rules_;
};

/// Letters, digits and "_" of all scripts, with one "-" for each run of anything else.
[[nodiscard]] std::string fileSafeName(std::string_view name);

/// "2026-03-01T09-15-30.123Z": the folder of the backups made at that moment.
[[nodiscard]] std::string backupTimeStamp(Date date);

inline constexpr std::string_view beforeInstallLabel = "before-install";
inline constexpr std::string_view beforeRemoveLabel = "before-remove";

} // namespace parvex::displays
