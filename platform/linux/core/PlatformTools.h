#pragma once

#include "platform/api/Processes.h"

namespace parvex::platform {

/// What to run on this system in the command's place: the product's outside tools become the stand-ins in `helpers`,
/// also where a shell command names them. Throws `LaunchError` for a tool that has no stand-in, since a program that
/// happens to lie at its path is not the one that was meant.
[[nodiscard]] Command withStandIns(Command command, const Path& helpers);

} // namespace parvex::platform
