#pragma once

#include "platform/api/Processes.h"

namespace parvex::finder {

/// Both streams are in `output`.
using CommandResult = platform::ProcessResult;

/// Runs a program to its end, however much it writes, and keeps the first 524,288 bytes of both streams together.
/// Throws `LaunchError`.
[[nodiscard]] CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                                std::vector<std::string> arguments);

} // namespace parvex::finder
