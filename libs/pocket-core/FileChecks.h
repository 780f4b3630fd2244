#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/TextHash.h"

/// The file system's refusals as `SecurePocketCryptoError`s. Failed system calls stay `FileError`s.
namespace parvex::pocket {

/// Throws `symbolicLinkUnsupported` with the first link on the path.
void requireNoSymbolicLink(const FileSystem& files, const Path& path);

/// Checks that files are regular and reached through no link, many of them in a few folders: each is asked of its
/// folder, which is opened once for all of its files, one component at a time without following a link. One thread
/// at a time.
class RegularFileChecker {
public:
    explicit RegularFileChecker(const FileSystem& files) : reader_(files) {}

    /// The file's size.
    std::int64_t check(const Path& path);
    /// `check`, unless the file has passed it already: reading a checked file asks nothing more of it than what the
    /// open file is, which decides what is read whatever the path named when it was checked.
    void checkOnce(const Path& path);
    /// Of a file that has been checked.
    [[nodiscard]] Bytes read(const Path& path, std::uint64_t limit) { return reader_.read(path, limit); }

private:
    FileReader reader_;
    TextSet checked_; ///< standardized
};

/// For a handler of `FileError`: throws it on, as Secure Pocket's own error when it is a refusal.
[[noreturn]] void rethrowAsPocketError(const FileError& error);

/// The whole regular file, checked with the checker. Above the limit it throws what `tooLarge` makes of the size seen.
template <class MakeError>
[[nodiscard]] Bytes boundedRead(RegularFileChecker& checker, const Path& path, std::int64_t limit, MakeError tooLarge) {
    // Looking first keeps a device from being opened at all.
    checker.checkOnce(path);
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
