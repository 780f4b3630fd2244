// JSON from anywhere: snapshots, requests, manifests, vault files, server answers and feeds all start here.

#include "libs/foundation/Json.h"

#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    try {
        // Whole reals are written as integers, so a second reading need not be equal; it must only succeed.
        (void)json::parse(json::write(json::parse(fuzz::bytesOf(data, size))));
    } catch (const CodingError&) {
    }
    return 0;
}
