#pragma once

#include "libs/foundation/Path.h"

#include <optional>

namespace parvex::platform {

/// Nothing when the variable is unset or empty.
[[nodiscard]] std::optional<std::string> environmentText(const char* name);
/// Nothing unless the variable holds an absolute path, as the XDG rules ask.
[[nodiscard]] std::optional<Path> environmentPath(const char* name);

} // namespace parvex::platform
