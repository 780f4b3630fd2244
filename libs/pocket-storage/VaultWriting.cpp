#include "libs/pocket-storage/VaultWriting.h"

#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

namespace parvex::pocket {

using enum SecurePocketCryptoError::Case;

void ensureVaultDirectory(const FileSystem& files, const Path& folder) {
    requireNoSymbolicLink(files, folder);
    // The only links that are left to follow are the system's own.
    const auto status = files.status(folder, Links::follow);
    if (!status) {
        files.createFolders(folder);
    } else if (status->type != FileStatus::Type::folder) {
        throw SecurePocketCryptoError(unsupportedFileType, folder);
    }
}

void writeFileSafely(const FileSystem& files, ByteView bytes, const Path& file) {
    ensureVaultDirectory(files, parentFolder(file));
    try {
        files.writeAtomically(file, bytes, {.temporaryPrefix = std::string(vaultTemporaryPrefix)});
    } catch (const FileError& error) {
        if (error.kind == FileError::Case::isFolder) {
            throw SecurePocketCryptoError(unsupportedFileType, file);
        }
        rethrowAsPocketError(error);
    }
}

RollbackWriter::RollbackWriter(const FileSystem& files, std::span<const Path> targets,
                               std::int64_t maxRollbackBackupBytes)
    : files_(files) {
    snapshotExistingFiles(targets, maxRollbackBackupBytes);
}

RollbackWriter::~RollbackWriter() {
    rollBackWrittenFiles();
}

void RollbackWriter::write(ByteView bytes, const Path& file) {
    writeFileSafely(files_, bytes, file);
    written_.push_back(file);
}

void RollbackWriter::snapshotExistingFiles(std::span<const Path> targets, std::int64_t limit) {
    for (const Path& target : targets) {
        if (files_.exists(target)) {
            snapshots_[target] = files_.tryRead(target, static_cast<std::uint64_t>(limit));
        }
    }
}

void RollbackWriter::rollBackWrittenFiles() noexcept {
    for (const Path& file : written_) {
        const auto earlier = snapshots_.find(file);
        try {
            if (earlier == snapshots_.end()) {
                files_.removeFile(file);
            } else if (earlier->second) {
                writeFileSafely(files_, *earlier->second, file);
            }
        } catch (const std::exception&) {
            // The caller is about to hear of the failure that caused the rollback, which matters more.
        }
    }
}

} // namespace parvex::pocket
