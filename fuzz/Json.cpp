// JSON from anywhere: snapshots, requests, manifests, vault files, server answers and feeds all start here.

#include "libs/foundation/Json.h"

#include "fuzz/Fuzzing.h"

namespace {

using namespace parvex;

bool isRead(ByteView text, bool (*reading)(ByteView)) {
    try {
        return reading(text);
    } catch (const CodingError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView text = fuzz::bytesOf(data, size);
    const bool isParsed = isRead(text, [](ByteView bytes) {
        const Value value = json::parse(bytes);
        // Whole reals are written as integers, so a second reading need not be equal; it must only succeed.
        (void)json::parse(json::write(value));
        return true;
    });
    // The reader of one pass takes the texts that the tree is built of, and no others.
    const bool isSkipped = isRead(text, [](ByteView bytes) {
        json::read(bytes, [](json::Cursor& root) { root.skip(); });
        return true;
    });
    if (isParsed != isSkipped) {
        __builtin_trap();
    }
    return 0;
}
