#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/secure-archive/SecureArchiveTypes.h"
#include "platform/api/Scheduler.h"

namespace parvex::safes {

/// The Safe engine. Its operations take absolute paths, block, keep no state and may run on any thread. They throw
/// `SecureArchiveError`, `FileError` or what the progress callback throws, and leave no work folder behind.
class SecureArchiveManager {
public:
    /// The limits are clamped to what the format allows. Plaintext passes through the temporary directory. Chunks are
    /// sealed and opened on the scheduler's background jobs; the calling thread does those itself that none has
    /// taken, so it never waits for a job to start.
    SecureArchiveManager(const FileSystem& files, platform::Scheduler& scheduler, Path temporaryDirectory,
                         const SecureArchiveLimits& limits = {});

    [[nodiscard]] const SecureArchiveLimits& limits() const { return limits_; }

    /// By its name alone.
    [[nodiscard]] static bool isSafeFile(const Path& path);
    /// What adds that a crash cut short left in the temporary directory, plaintext included: for a start, when no
    /// operation of an earlier run can be going on. Those beside a Safe or a restore's destination go when the next
    /// operation there begins. Returns what it removed.
    static std::vector<Path> removeLeftovers(const FileSystem& files, const Path& temporaryDirectory) noexcept;
    /// Checks the magic and the version, which needs no password.
    void validateArchiveFile(const Path& archive) const;

    /// Links and special files become warnings. The destination is either left as it was or replaced whole.
    void createArchive(std::span<const Path> sources, const Path& destination, std::string_view password,
                       const ProgressCallback& progress = {}) const;

    /// In Finder's order.
    [[nodiscard]] SecureArchiveContents listContents(const Path& archive, std::string_view password) const;
    /// Restores everything when there is no selection. Returns where each entry went.
    std::vector<Path> extractArchive(const Path& archive, const Path& destination, std::string_view password,
                                     const std::optional<PathSelection>& selection, SecureArchiveConflictPolicy policy,
                                     const ProgressCallback& progress = {}) const;

    /// Refuses an impossible add before the password is asked for. Returns the items that would be added.
    std::vector<Path> checkAddableSelection(const Path& archive, std::span<const Path> sources) const;
    /// Rewrites the Safe under fresh keys. The old items keep their names; a new one whose name is taken is numbered.
    /// Progress counts the restore of the old items, and then the writing, each from zero.
    void addItems(const Path& archive, std::span<const Path> sources, std::string_view password,
                  const ProgressCallback& progress = {}) const;

private:
    const FileSystem& files_;
    platform::Scheduler& scheduler_;
    Path temporaryDirectory_;
    SecureArchiveLimits limits_;
};

} // namespace parvex::safes
