#pragma once

#include "libs/foundation/Time.h"

#include <functional>

namespace parvex::test {

/// Polls until the condition holds, for tests of real threads and processes; false when it never did.
/// The limit only ends a test that has failed, so it is generous enough for a loaded machine.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, Seconds limit = 60s);

} // namespace parvex::test
