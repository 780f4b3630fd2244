#pragma once

#include "libs/secure-archive/RestorePlan.h"
#include "libs/secure-archive/SafeFormat.h"
#include "platform/api/Scheduler.h"

namespace parvex::safes {

/// Decrypts the entries into a private folder beside the destination, and only then moves them in. Returns where
/// each of them went. A failure while moving leaves every item either as it was or complete. Replacing the
/// Safe itself, or a folder that holds it, is refused with `conflict`. The chunks are opened on the scheduler's
/// background jobs.
std::vector<Path> restoreEntries(const FileSystem& files, platform::Scheduler& scheduler, OpenedArchive& archive,
                                 const EntryList& entries, const Path& destination, SecureArchiveConflictPolicy policy,
                                 const ProgressCallback& progress);

} // namespace parvex::safes
