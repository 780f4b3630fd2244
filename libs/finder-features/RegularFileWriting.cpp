#include "libs/finder-features/RegularFileWriting.h"

#include "libs/finder-features/FinderFeaturePathSafety.h"

#include <array>

#include <fmt/format.h>

namespace parvex::finder {
namespace {

using WriteError = FinderFeatureRegularFileWriteError;
using MirrorError = FinderFeatureMirrorWriteError;

constexpr std::size_t maximumPrefixBytes = 120;
constexpr std::string_view defaultTemporaryPrefix = ".FinderFeature";

constexpr std::array writeCaseNames{"tooLarge",       "invalidByteLimit", "symbolicLinkPath",
                                    "notRegularFile", "openFailed",       "writeFailed",
                                    "syncFailed",     "closeFailed",      "replaceFailed"};

WriteError::Case writeCaseOf(const FileError& error) {
    switch (error.kind) {
    case FileError::Case::symbolicLink: return WriteError::Case::symbolicLinkPath;
    case FileError::Case::isFolder:
    case FileError::Case::notRegularFile: return WriteError::Case::notRegularFile;
    case FileError::Case::write: return WriteError::Case::writeFailed;
    case FileError::Case::sync: return WriteError::Case::syncFailed;
    case FileError::Case::close: return WriteError::Case::closeFailed;
    case FileError::Case::rename: return WriteError::Case::replaceFailed;
    default: return WriteError::Case::openFailed;
    }
}

std::string mirrorDescription(MirrorError::Case kind, int code) {
    switch (kind) {
    case MirrorError::Case::truncateFailed: return fmt::format("truncateFailed({})", code);
    case MirrorError::Case::unsafeDestination: return "unsafeDestination";
    case MirrorError::Case::writeFailed: break;
    }
    return "writeFailed";
}

} // namespace

FinderFeatureRegularFileWriteError::FinderFeatureRegularFileWriteError(Case kind, std::int64_t writeByteCount,
                                                                       std::int64_t maxByteCount)
    : Error(genericErrorDescription("FinderFeatureRegularFileWriteError",
                                    writeCaseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      writeByteCount(writeByteCount),
      maxByteCount(maxByteCount) {}

FinderFeatureMirrorWriteError::FinderFeatureMirrorWriteError(Case kind, int code)
    : Error(mirrorDescription(kind, code)), kind(kind), code(code) {}

void validateRegularFileDestination(const FileSystem& files, const Path& destination) {
    if (files.firstSymbolicLinkInPath(destination)) {
        throw WriteError(WriteError::Case::symbolicLinkPath);
    }
    if (!FinderFeaturePathSafety::isMissingOrRegularFile(files, destination)) {
        throw WriteError(WriteError::Case::notRegularFile);
    }
}

void prepareDestinationFolder(const FileSystem& files, const Path& destination) {
    validateRegularFileDestination(files, destination);
    files.createFolders(parentFolder(destination), 0777, Links::refuse);
    validateRegularFileDestination(files, destination);
}

void writeBoundedRegularFile(const FileSystem& files, ByteView data, const Path& destination, std::int64_t maxByteCount,
                             std::string_view temporaryPrefix) {
    if (maxByteCount < 0) {
        throw WriteError(WriteError::Case::invalidByteLimit);
    }
    if (std::ssize(data) > maxByteCount) {
        throw WriteError(WriteError::Case::tooLarge, std::ssize(data), maxByteCount);
    }
    prepareDestinationFolder(files, destination);
    const bool isUsablePrefix = isPlainFileName(temporaryPrefix, maximumPrefixBytes);
    try {
        files.writeAtomically(
            destination, data,
            {.temporaryPrefix = std::string(isUsablePrefix ? temporaryPrefix : defaultTemporaryPrefix),
             .beforeReplacing = [&] { validateRegularFileDestination(files, destination); }});
    } catch (const FileError& error) {
        throw WriteError(writeCaseOf(error));
    }
}

void rewriteRegularFileInPlace(const FileSystem& files, ByteView data, const Path& file) {
    try {
        files.rewriteInPlace(file, data);
    } catch (const FileError& error) {
        switch (error.kind) {
        case FileError::Case::truncate: throw MirrorError(MirrorError::Case::truncateFailed, error.code);
        // Some volumes report lost data only when the file is closed.
        case FileError::Case::close:
        case FileError::Case::write: throw MirrorError(MirrorError::Case::writeFailed);
        default: throw MirrorError(MirrorError::Case::unsafeDestination);
        }
    }
}

} // namespace parvex::finder
