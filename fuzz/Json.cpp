// JSON from anywhere: snapshots, requests, manifests, vault files, server answers and feeds all start here.

#include "libs/foundation/Json.h"

#include "fuzz/Fuzzing.h"

namespace {

using namespace parvex;

std::optional<Value> readBy(ByteView text, Value (*reading)(ByteView)) {
    try {
        return reading(text);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView text = fuzz::bytesOf(data, size);
    const auto parsed = readBy(text, [](ByteView bytes) {
        Value value = json::parse(bytes);
        // Whole reals are written as integers, so a second reading need not be equal; it must only succeed.
        (void)json::parse(json::write(value));
        return value;
    });
    // The reader of one pass takes the texts that the tree is built of, and no others, as the same values.
    const auto read = readBy(text, [](ByteView bytes) {
        Value value;
        json::read(bytes, [&value](json::Cursor& root) { value = root.value(); });
        return value;
    });
    if (parsed != read) {
        __builtin_trap();
    }
    return 0;
}
