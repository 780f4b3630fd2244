#include "tests/support/WaitUntil.h"

#include <thread>

namespace parvex::test {

bool waitUntil(const std::function<bool()>& condition, Seconds limit) {
    const Instant start = Instant::clock::now();
    while (!condition()) {
        if (Instant::clock::now() - start > limit) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace parvex::test
