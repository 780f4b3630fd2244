#pragma once

#include "platform/api/Processes.h"

namespace parvex::finder {

struct CommandResult {
    std::string output; ///< both streams; empty when they are not UTF-8
    int status = 0;

    bool operator==(const CommandResult&) const = default;
};

/// Runs a program to its end, however much it writes, and keeps the first 524,288 bytes. Throws `LaunchError`.
[[nodiscard]] CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                                std::vector<std::string> arguments);

} // namespace parvex::finder
