#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::finder {

/// Why a file was not replaced. The old one is as it was.
class FinderFeatureRegularFileWriteError : public Error {
public:
    enum class Case {
        tooLarge,
        invalidByteLimit,
        symbolicLinkPath,
        notRegularFile,
        openFailed,
        writeFailed,
        syncFailed,
        closeFailed,
        replaceFailed,
    };

    explicit FinderFeatureRegularFileWriteError(Case kind, std::int64_t writeByteCount = 0,
                                                std::int64_t maxByteCount = 0);

    Case kind;
    std::int64_t writeByteCount; ///< for `tooLarge`
    std::int64_t maxByteCount;   ///< for `tooLarge`
};

/// Why a file was not rewritten. It may have been left empty or short.
class FinderFeatureMirrorWriteError : public Error {
public:
    enum class Case { truncateFailed, unsafeDestination, writeFailed };

    explicit FinderFeatureMirrorWriteError(Case kind, int code = 0);

    Case kind;
    int code; ///< `errno`, for `truncateFailed`
};

/// Refuses a link anywhere on the path, and anything but a regular file at its end.
void validateRegularFileDestination(const FileSystem& files, const Path& destination);
/// Makes the folders above the destination, which it validates before and after. Their `FileError` is passed on.
void prepareDestinationFolder(const FileSystem& files, const Path& destination);

/// Replaces the file as a whole with one that only the user can read, and makes the folders above it.
void writeBoundedRegularFile(const FileSystem& files, ByteView data, const Path& destination, std::int64_t maxByteCount,
                             std::string_view temporaryPrefix = {});

/// Truncates the regular file, or creates it for the user alone, and writes into it.
void rewriteRegularFileInPlace(const FileSystem& files, ByteView data, const Path& file);

} // namespace parvex::finder
