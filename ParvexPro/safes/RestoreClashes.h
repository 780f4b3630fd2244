#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

namespace parvex::safes {

/// Whether anything in the folder is in the way of the selected entries, so that the user must choose a policy.
/// Throws `emptySelection` or `pathTraversal`.
[[nodiscard]] bool restoreWouldOverwrite(const FileSystem& files, std::span<const SecureArchiveListedEntry> entries,
                                         const PathSelection& selection, const Path& folder);

} // namespace parvex::safes
