#include "ParvexPro/safes/ToolFileSteps.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "libs/foundation/Uuid.h"
#include "libs/secure-archive/SafeFileSteps.h"

#include <algorithm>
#include <iterator>

namespace parvex::safes {
namespace {

using Case = CompatibleEncryptedArchiveError::Case;
using Type = FileStatus::Type;

constexpr std::uint64_t lastCopyNumber = 9999;

} // namespace

std::vector<Path> ToolFileSteps::removeLeftovers(const FileSystem& files, const Path& temporaryDirectory) noexcept {
    std::vector<Path> removed;
    // A mount folder may still hold an attached image, which the sweep leaves alone.
    for (const std::string_view prefix : {"CompatibleArchive7z", "CompatibleArchiveDMG", "CompatibleArchiveDMGMount"}) {
        std::ranges::move(StagingFolder::sweep(files, temporaryDirectory, prefix), std::back_inserter(removed));
    }
    return removed;
}

ToolFileSteps::ToolFileSteps(const FileSystem& files, Path temporaryDirectory)
    : files_(files), temporaryDirectory_(std::move(temporaryDirectory)) {}

void ToolFileSteps::validateDestinationURL(const Path& destination) const {
    if (const auto link = files_.firstSymbolicLinkInPath(destination)) {
        throw CompatibleEncryptedArchiveError(Case::unsafeDestination, *link);
    }
}

void ToolFileSteps::validateOutputFileURL(const Path& destination) const {
    validateDestinationURL(destination);
    if (!destination.has_filename() || itemType(files_, destination).value_or(Type::regular) != Type::regular) {
        throw CompatibleEncryptedArchiveError(Case::unsafeDestination, destination);
    }
}

void ToolFileSteps::validateArchiveFileURL(const Path& archive) const {
    if (const auto link = files_.firstSymbolicLinkInPath(archive)) {
        throw CompatibleEncryptedArchiveError(Case::unsafeArchive, *link);
    }
    if (files_.typeOf(archive) != Type::regular) {
        throw CompatibleEncryptedArchiveError(Case::unsupportedArchiveFile);
    }
}

StagingFolder ToolFileSteps::makeToolStagingFolder(std::string_view prefix) const {
    return {files_, temporaryDirectory_, prefix};
}

void ToolFileSteps::copyItemsIntoFolder(std::span<const Path> sources, const Path& folder) const {
    for (const Path& source : sources) {
        files_.copy(source, uniqueCopyDestination(folder / lastComponent(source)));
    }
}

void ToolFileSteps::moveToolOutputIntoPlace(const Path& destination, const Path& finished) const {
    validateOutputFileURL(destination);
    const StagingFolder staging = makeSiblingWorkFolder(files_, destination, "SecureArchiveReplace");
    const Path staged = staging.path() / lastComponent(destination);
    files_.move(finished, staged);
    files_.sync(staged);
    validateOutputFileURL(destination);
    moveArchiveIntoPlace(files_, destination, staged);
}

Path ToolFileSteps::uniqueCopyDestination(const Path& wanted) const {
    if (!files_.exists(wanted)) {
        return wanted;
    }
    for (std::uint64_t number = 2; number <= lastCopyNumber; ++number) {
        Path candidate = parentFolder(wanted) / numberedName(baseName(wanted), number, pathExtension(wanted));
        if (!files_.exists(candidate)) {
            return candidate;
        }
    }
    return parentFolder(wanted) / (baseName(wanted) + " " + Uuid::random().text());
}

} // namespace parvex::safes
