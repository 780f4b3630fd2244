// A Safe's manifest as it is once unsealed, and the places its entries would be restored to. The first eight bytes
// are the size of the content area.

#include "fuzz/Fuzzing.h"
#include "libs/secure-archive/RestorePlan.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    using namespace parvex::safes;
    static const fuzz::Scratch scratch;
    std::uint64_t contentByteCount = 0;
    if (size < sizeof contentByteCount) {
        return 0;
    }
    std::memcpy(&contentByteCount, data, sizeof contentByteCount);
    try {
        const SecureArchiveManifest manifest =
            decodeManifest(fuzz::bytesOf(data + sizeof contentByteCount, size - sizeof contentByteCount));
        validateManifest(manifest, contentByteCount, {});
        scratch.clear();
        const EntryList entries = selectEntries(manifest, std::nullopt);
        RestorePlan plan(scratch.files(), scratch.path(), SecureArchiveConflictPolicy::keepBoth, entries);
        for (const SecureArchiveEntry& entry : entries) {
            const Path place = Path(plan.place(entry)).lexically_normal();
            // A trusted entry never leaves the destination.
            if (place.empty() || place.is_absolute() || *place.begin() == "..") {
                __builtin_trap();
            }
        }
    } catch (const Error&) {
    }
    return 0;
}
