#pragma once

#include "platform/api/Processes.h"

namespace parvex::finder {

/// Makes, extends and opens encrypted disk images.
inline constexpr std::string_view diskImageTool = "/usr/bin/hdiutil";

/// Without the tool every disk-image action could only end in an error, so none is offered.
[[nodiscard]] inline bool canRunDiskImageTool(const platform::Processes& processes) {
    return processes.canRun(Path(diskImageTool));
}

} // namespace parvex::finder
