#include "libs/pocket-core/FileChecks.h"

#include "libs/pocket-core/SecurePocketCryptoError.h"

#include <cerrno>

namespace parvex::pocket {

using enum SecurePocketCryptoError::Case;

void requireNoSymbolicLink(const FileSystem& files, const Path& path) {
    if (const auto link = files.firstSymbolicLinkInPath(path)) {
        throw SecurePocketCryptoError(symbolicLinkUnsupported, *link);
    }
}

namespace {

std::int64_t checkType(const FileSystem& files, const Path& path) {
    const auto status = files.status(path);
    if (!status) {
        throw FileError(FileError::Case::open, path, ENOENT);
    }
    switch (status->type) {
    case FileStatus::Type::regular: return static_cast<std::int64_t>(status->size);
    case FileStatus::Type::symbolicLink: throw SecurePocketCryptoError(symbolicLinkUnsupported, path);
    case FileStatus::Type::folder: throw SecurePocketCryptoError(directoryPayloadUnsupported, path);
    case FileStatus::Type::other: break;
    }
    throw SecurePocketCryptoError(unsupportedFileType, path);
}

} // namespace

std::int64_t checkRegularFile(const FileSystem& files, const Path& path) {
    requireNoSymbolicLink(files, path);
    return checkType(files, path);
}

std::int64_t RegularFileChecker::check(const Path& path) {
    const Path file = standardized(path);
    auto folder = firstLinks_.find(file.parent_path());
    if (folder == firstLinks_.end()) {
        folder = firstLinks_.emplace(file.parent_path(), files_.firstSymbolicLinkInPath(file.parent_path())).first;
    }
    if (folder->second) {
        throw SecurePocketCryptoError(symbolicLinkUnsupported, *folder->second);
    }
    // The item itself is not followed: a link is a link, as the walk would have found.
    return checkType(files_, file);
}

void rethrowAsPocketError(const FileError& error) {
    switch (error.kind) {
    case FileError::Case::symbolicLink: throw SecurePocketCryptoError(symbolicLinkUnsupported, error.path);
    case FileError::Case::isFolder: throw SecurePocketCryptoError(directoryPayloadUnsupported, error.path);
    case FileError::Case::notRegularFile: throw SecurePocketCryptoError(unsupportedFileType, error.path);
    default: throw error;
    }
}

} // namespace parvex::pocket
