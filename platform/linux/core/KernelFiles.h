#pragma once

#include "libs/foundation/FileSystem.h"

/// What lies below /sys: all links, and gone the moment that a device is. Whatever cannot be read is empty.
namespace parvex::platform::kernel_files {

/// Sorted.
[[nodiscard]] std::vector<std::string> list(const FileSystem& files, const Path& folder);
[[nodiscard]] Bytes read(const FileSystem& files, const Path& file);

} // namespace parvex::platform::kernel_files
