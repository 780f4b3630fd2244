#pragma once

#include "ParvexPro/safes/EncryptedDiskImages.h"
#include "ParvexPro/safes/SevenZipArchives.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"

namespace parvex::safes {

/// The formats that other software understands. One is made for each operation, so that no run ever sees another's
/// cancellation. Its calls block, and throw `CompatibleEncryptedArchiveError`, `SecureArchiveError`, `FileError` or
/// `LaunchError`.
class CompatibleEncryptedArchiveTool {
public:
    CompatibleEncryptedArchiveTool(const FileSystem& files, platform::Processes& processes,
                                   const platform::Bundle& bundle, const platform::Folders& folders,
                                   const CancellationCheck& cancellationCheck = {});

    /// Replaces whatever file is at the destination. A disk image is encrypted even without a password.
    void createCompatibleArchive(SecureArchiveFileFormat format, std::span<const Path> sources, const Path& destination,
                                 const std::optional<std::string>& password, const ProgressCallback& progress) const;
    /// The new items are encrypted, also in a file that was made without a password.
    void addToCompatibleArchive(SecureArchiveFileFormat format, std::span<const Path> sources, const Path& archive,
                                const std::string& password, const ProgressCallback& progress) const;

    [[nodiscard]] const EncryptedDiskImages& diskImages() const { return diskImages_; }
    [[nodiscard]] const SevenZipArchives& sevenZip() const { return sevenZip_; }

private:
    void beginWriting(std::span<const Path> sources, const Path& destination, const ProgressCallback& progress) const;

    ToolFileSteps steps_;
    EncryptedDiskImages diskImages_;
    SevenZipArchives sevenZip_;
};

} // namespace parvex::safes
