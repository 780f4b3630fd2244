#pragma once

#include "libs/foundation/FileSystem.h"

/// What /proc tells about the user's own processes. A process may end at any moment, so nothing here throws.
namespace parvex::platform::process_table {

/// Of every user, in no particular order.
[[nodiscard]] std::vector<int> identifiers(const FileSystem& files);

/// The file that it runs, even if an update has replaced that since. Nothing for a process that has ended or is
/// another user's.
[[nodiscard]] std::optional<Path> executable(const FileSystem& files, int processIdentifier);

[[nodiscard]] std::optional<Seconds> startSinceBoot(const FileSystem& files, int processIdentifier);

} // namespace parvex::platform::process_table
