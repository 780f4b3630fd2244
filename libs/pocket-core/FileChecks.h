#pragma once

#include "libs/foundation/FileSystem.h"

/// The file system's refusals as `SecurePocketCryptoError`s. Failed system calls stay `FileError`s.
namespace parvex::pocket {

/// Throws `symbolicLinkUnsupported` with the first link on the path.
void requireNoSymbolicLink(const FileSystem& files, const Path& path);

/// The size of a regular file that is reached through no link.
std::int64_t checkRegularFile(const FileSystem& files, const Path& path);

/// For a handler of `FileError`: throws it on, as Secure Pocket's own error when it is a refusal.
[[noreturn]] void rethrowAsPocketError(const FileError& error);

/// The whole regular file. Above the limit it throws what `tooLarge` makes of the size seen.
template <class MakeError>
[[nodiscard]] Bytes boundedRead(const FileSystem& files, const Path& path, std::int64_t limit, MakeError tooLarge) {
    // Looking first keeps a device from being opened at all.
    checkRegularFile(files, path);
    try {
        return files.read(path, static_cast<std::uint64_t>(limit));
    } catch (const FileError& error) {
        if (error.kind == FileError::Case::tooLarge) {
            throw tooLarge(static_cast<std::int64_t>(error.byteCount));
        }
        rethrowAsPocketError(error);
    }
}

} // namespace parvex::pocket
