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

std::int64_t RegularFileChecker::check(const Path& path) {
    if (!isStandardized(path.native())) {
        return check(standardized(path));
    }
    const Path& file = path;
    std::optional<FileStatus> status;
    try {
        status = reader_.status(file);
    } catch (const FileError& error) {
        // A link on the way is named where the walk met it.
        rethrowAsPocketError(error);
    }
    if (!status) {
        throw FileError(FileError::Case::open, file, ENOENT);
    }
    switch (status->type) {
    case FileStatus::Type::regular: checked_.insert(file.native()); return static_cast<std::int64_t>(status->size);
    // The item itself is not followed: a link is a link.
    case FileStatus::Type::symbolicLink: throw SecurePocketCryptoError(symbolicLinkUnsupported, file);
    case FileStatus::Type::folder: throw SecurePocketCryptoError(directoryPayloadUnsupported, file);
    case FileStatus::Type::other: break;
    }
    throw SecurePocketCryptoError(unsupportedFileType, file);
}

void RegularFileChecker::checkOnce(const Path& path) {
    if (!isStandardized(path.native())) {
        checkOnce(standardized(path));
    } else if (!checked_.contains(path.native())) {
        check(path);
    }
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
