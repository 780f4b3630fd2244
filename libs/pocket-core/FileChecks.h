#pragma once

#include "libs/foundation/FileSystem.h"

#include <map>

/// The file system's refusals as `SecurePocketCryptoError`s. Failed system calls stay `FileError`s.
namespace parvex::pocket {

/// Throws `symbolicLinkUnsupported` with the first link on the path.
void requireNoSymbolicLink(const FileSystem& files, const Path& path);

/// The size of a regular file that is reached through no link.
std::int64_t checkRegularFile(const FileSystem& files, const Path& path);

/// `checkRegularFile` for many files in a few folders: each folder's path is walked for links once, not once a file.
class RegularFileChecker {
public:
    explicit RegularFileChecker(const FileSystem& files) : files_(files), reader_(files) {}

    std::int64_t check(const Path& path);
    /// Of a file that has been checked.
    [[nodiscard]] Bytes read(const Path& path, std::uint64_t limit) { return reader_.read(path, limit); }

private:
    const FileSystem& files_;
    FileReader reader_;
    std::map<Path, std::optional<Path>> firstLinks_; ///< by folder
};

/// For a handler of `FileError`: throws it on, as Secure Pocket's own error when it is a refusal.
[[noreturn]] void rethrowAsPocketError(const FileError& error);

/// The whole regular file, checked with the checker. Above the limit it throws what `tooLarge` makes of the size seen.
template <class MakeError>
[[nodiscard]] Bytes boundedRead(RegularFileChecker& checker, const Path& path, std::int64_t limit, MakeError tooLarge) {
    // Looking first keeps a device from being opened at all.
    checker.check(path);
    try {
        return checker.read(path, static_cast<std::uint64_t>(limit));
    } catch (const FileError& error) {
        if (error.kind == FileError::Case::tooLarge) {
            throw tooLarge(static_cast<std::int64_t>(error.byteCount));
        }
        rethrowAsPocketError(error);
    }
}

template <class MakeError>
[[nodiscard]] Bytes boundedRead(const FileSystem& files, const Path& path, std::int64_t limit, MakeError tooLarge) {
    RegularFileChecker checker(files);
    return boundedRead(checker, path, limit, tooLarge);
}

} // namespace parvex::pocket
