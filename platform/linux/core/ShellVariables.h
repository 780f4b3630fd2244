#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::platform {

/// A value from a file of lines `NAME="value"`, such as os-release; nothing when the file or the name is missing.
[[nodiscard]] std::optional<std::string> readShellVariable(const FileSystem& files, const Path& file,
                                                           std::string_view name);

} // namespace parvex::platform
