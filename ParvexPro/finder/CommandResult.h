#pragma once

#include "platform/api/Processes.h"

#include <cstdint>

namespace parvex::finder {

struct CommandResult {
    std::string output;      ///< both streams together; empty when they are not UTF-8
    std::int32_t status = 0; ///< the exit status, or the number of the signal
    platform::ProcessResult::Ending ending = platform::ProcessResult::Ending::exited;

    [[nodiscard]] static CommandResult from(const platform::ProcessResult& result);

    /// A tool ended by a signal or by its time limit has not succeeded, whatever its status.
    [[nodiscard]] bool succeeded() const { return platform::ProcessResult::succeeded(ending, status); }

    bool operator==(const CommandResult&) const = default;
};

/// Runs a program to its end, however much it writes, and keeps the first 524,288 bytes of both streams together.
/// Throws `LaunchError`.
[[nodiscard]] CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                                std::vector<std::string> arguments);

} // namespace parvex::finder
