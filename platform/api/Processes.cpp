#include "platform/api/Processes.h"

#include <system_error>

#include <fmt/format.h>

namespace parvex::platform {

LaunchError::LaunchError(const Path& executable, int errorNumber)
    : Error(fmt::format("“{}” could not be launched: {}.", executable.filename().string(),
                        std::generic_category().message(errorNumber))),
      code(errorNumber) {}

} // namespace parvex::platform
