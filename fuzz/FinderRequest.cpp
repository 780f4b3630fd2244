// What reaches the application from the file manager's side: open requests, and the preference snapshot that the
// extension reads.

#include "fuzz/Fuzzing.h"
#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "libs/finder-features/FinderOpenRequest.h"
#include "libs/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    const fuzz::Choice choice(data, size);
    try {
        if (choice.road % 2 == 0) {
            // Which paths are folders is the disk's to say; here it follows the length of the name.
            const auto isDirectory = [](const Path& path) { return path.native().size() % 2 == 0; };
            (void)finder::FinderOpenRequest::decode(choice.rest, isDirectory);
        } else {
            (void)json::tryDecode<finder::FinderFeaturePreferenceSnapshot>(choice.rest);
        }
    } catch (const Error&) {
    }
    return 0;
}
