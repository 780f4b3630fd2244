#include "ParvexPro/safes/CompatibleEncryptedArchiveTool.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "ParvexPro/safes/ToolProgress.h"
#include "libs/secure-archive/SafePaths.h"

namespace parvex::safes {

using Format = SecureArchiveFileFormat;
using FormerEntries = SevenZipArchives::FormerEntries;

CompatibleEncryptedArchiveTool::CompatibleEncryptedArchiveTool(const FileSystem& files, platform::Processes& processes,
                                                               const platform::Bundle& bundle,
                                                               const platform::Folders& folders,
                                                               const CancellationCheck& cancellationCheck)
    : steps_(files, folders.temporary),
      diskImages_(steps_, {processes, cancellationCheck}),
      sevenZip_(steps_, {processes, cancellationCheck}, bundle.resources(), folders.home) {}

void CompatibleEncryptedArchiveTool::createCompatibleArchive(Format format, std::span<const Path> sources,
                                                             const Path& destination,
                                                             const std::optional<std::string>& password,
                                                             const ProgressCallback& progress) const {
    beginWriting(sources, destination, progress);
    if (format == Format::dmg) {
        diskImages_.createEncryptedDiskImage(sources, destination, password.value_or(""));
    } else if (format != Format::safe) {
        sevenZip_.createSevenZipArchive(format, sources, destination, password == "" ? std::nullopt : password,
                                        FormerEntries::dropped);
    }
    reportToolEnd(progress, destination);
}

void CompatibleEncryptedArchiveTool::addToCompatibleArchive(Format format, std::span<const Path> sources,
                                                            const Path& archive, const std::string& password,
                                                            const ProgressCallback& progress) const {
    beginWriting(sources, archive, progress);
    if (format == Format::dmg) {
        diskImages_.attachEncryptedDiskImage(archive, sources, password);
    } else if (format != Format::safe) {
        sevenZip_.createSevenZipArchive(format, sources, archive, password, FormerEntries::kept);
    }
    reportToolEnd(progress, archive);
}

void CompatibleEncryptedArchiveTool::beginWriting(std::span<const Path> sources, const Path& destination,
                                                  const ProgressCallback& progress) const {
    reportToolStart(progress);
    if (isAmongSources(destination, sources)) {
        throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::destinationInsideSelection);
    }
    steps_.validateOutputFileURL(destination);
}

} // namespace parvex::safes
