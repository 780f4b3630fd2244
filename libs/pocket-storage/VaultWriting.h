#pragma once

#include "libs/foundation/FileSystem.h"

#include <map>

namespace parvex::pocket {

/// Afterwards it is a real folder, reached through no link.
void ensureVaultDirectory(const FileSystem& files, const Path& folder);

/// What the temporaries of the store's writes are named by.
constexpr std::string_view vaultTemporaryPrefix = ".secure-pocket";

/// The one way the store writes a file: atomically, for the owner alone, and only over a regular file.
void writeFileSafely(const FileSystem& files, ByteView bytes, const Path& file);

/// Writes several files, and puts back what was there unless it is committed. An earlier file that is too large or
/// cannot be read has no snapshot, and stays as the write left it.
class RollbackWriter {
public:
    RollbackWriter(const FileSystem& files, std::int64_t maxRollbackBackupBytes)
        : files_(files), maxRollbackBackupBytes_(maxRollbackBackupBytes) {}
    RollbackWriter(const RollbackWriter&) = delete;
    RollbackWriter& operator=(const RollbackWriter&) = delete;
    ~RollbackWriter();

    /// Writes the files durable together, for an index to name afterwards, and keeps what each file that it replaces
    /// held just before. Those replace theirs only once all are durable, staged meanwhile in a folder of theirs below
    /// the parent, which is swept of earlier stagings first.
    void write(std::span<const FileContents> files, const Path& stagingParent);
    void commit() { written_.clear(); }

private:
    void rollBackWrittenFiles() noexcept;

    const FileSystem& files_;
    std::int64_t maxRollbackBackupBytes_;
    std::map<Path, std::optional<Bytes>> snapshots_; ///< of every target that existed
    std::vector<Path> written_;
};

} // namespace parvex::pocket
