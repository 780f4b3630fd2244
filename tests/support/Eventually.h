#pragma once

#include "libs/foundation/Time.h"

#include <functional>
#include <thread>

namespace parvex::test {

/// Waits for something that another process or thread brings about. The limit is generous because it only ends a
/// test that has failed already.
[[nodiscard]] inline bool eventually(const std::function<bool()>& condition, Seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace parvex::test
