#include "libs/pocket-storage/VaultWriting.h"

#include "libs/pocket-core/FileChecks.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

#include <set>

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

namespace {

const AtomicWriteOptions writeOptions{.temporaryPrefix = std::string(vaultTemporaryPrefix)};
/// Up to this many files are synced each; more, with their volume once. A sync of each of thousands would wait for the
/// disk thousands of times, while a sync of the volume also waits for the files of other programs, however many.
constexpr std::size_t filesSyncedEach = 16;

[[noreturn]] void rethrowAsWriteError(const FileError& error, const Path& file) {
    if (error.kind == FileError::Case::isFolder) {
        throw SecurePocketCryptoError(unsupportedFileType, file);
    }
    rethrowAsPocketError(error);
}

} // namespace

void writeFileSafely(const FileSystem& files, ByteView bytes, const Path& file) {
    ensureVaultDirectory(files, parentFolder(file));
    try {
        files.writeAtomically(file, bytes, writeOptions);
    } catch (const FileError& error) {
        rethrowAsWriteError(error, file);
    }
}

RollbackWriter::~RollbackWriter() {
    rollBackWrittenFiles();
}

void RollbackWriter::write(std::span<const FileContents> files, const Path& stagingParent) {
    std::set<Path> folders;
    for (const FileContents& file : files) {
        if (folders.insert(parentFolder(file.path)).second) {
            ensureVaultDirectory(files_, parentFolder(file.path));
        }
    }
    try {
        AtomicWriteOptions options = writeOptions;
        options.stagingParent = stagingParent;
        // Before anything is written, and asked of the disk only for a file that is there.
        options.existing = [this](const Path& file) {
            snapshots_[file] = files_.tryRead(file, static_cast<std::uint64_t>(maxRollbackBackupBytes_));
        };
        const auto written = [this](const Path& file) { written_.push_back(file); };
        // The index names the files only once they are durable, so many may take their names before. A sync of each
        // of a few waits less than one of the volume, which waits for whatever else is on its way to the disk.
        if (files.size() <= filesSyncedEach) {
            files_.writeNamedOnceDurable(files, options, written);
        } else {
            files_.writeDurableAtTheEnd(files, options, written);
        }
    } catch (const FileError& error) {
        rethrowAsWriteError(error, error.path);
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
