#pragma once

#include "libs/foundation/Path.h"
#include "tests/desktop/Control.h"

namespace parvex::test {

/// What the programs with a socket in the folder show now. One that has ended, or is too busy to answer, shows nothing.
[[nodiscard]] std::vector<Control> probeControls(const Path& folder);

} // namespace parvex::test
