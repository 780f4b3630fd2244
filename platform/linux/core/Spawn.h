#pragma once

#include "platform/api/Processes.h"

#include <sys/types.h>

namespace parvex::platform {

struct SpawnOptions {
    enum class Grouping { ours, ownGroup, ownSession };

    /// The child's standard streams; negative for /dev/null.
    int input = -1;
    int output = -1;
    int error = -1;
    Grouping grouping = Grouping::ours;
    /// Killed when the thread that spawns it ends, with the process or alone, however that happens: for a program
    /// that the caller waits for, which must not go on writing once we are gone.
    bool endsWithParent = false;
};

/// Starts the command's program in its working folder, with default signal handling and no other descriptor of ours.
/// The caller reaps it. Throws `LaunchError`.
[[nodiscard]] pid_t spawn(const Command& command, const SpawnOptions& options);

} // namespace parvex::platform
