#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/SystemInfo.h"

namespace parvex::platform {

/// From os-release, the kernel and the locale variables.
[[nodiscard]] SystemInfo currentSystemInfo(const FileSystem& files);

} // namespace parvex::platform
