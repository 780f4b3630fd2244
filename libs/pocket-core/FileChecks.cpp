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

std::int64_t checkRegularFile(const FileSystem& files, const Path& path) {
    requireNoSymbolicLink(files, path);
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

void rethrowAsPocketError(const FileError& error) {
    switch (error.kind) {
    case FileError::Case::symbolicLink: throw SecurePocketCryptoError(symbolicLinkUnsupported, error.path);
    case FileError::Case::isFolder: throw SecurePocketCryptoError(directoryPayloadUnsupported, error.path);
    case FileError::Case::notRegularFile: throw SecurePocketCryptoError(unsupportedFileType, error.path);
    default: throw error;
    }
}

} // namespace parvex::pocket
