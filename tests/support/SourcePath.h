#pragma once

#include "libs/foundation/Path.h"

namespace parvex::test {

/// A file of the source tree, such as a fixture, by its path from the root.
[[nodiscard]] Path sourcePath(std::string_view relativePath);

} // namespace parvex::test
