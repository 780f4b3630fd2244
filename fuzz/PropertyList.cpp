// Property lists from anywhere: the daemon's payloads, bundles, stored defaults and the upgrade's files.

#include "libs/foundation/PropertyList.h"

#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    try {
        const Value value = plist::parse(fuzz::bytesOf(data, size));
        for (const auto format : {plist::Format::xml, plist::Format::binary}) {
            try {
                (void)plist::parse(plist::write(value, format));
            } catch (const CodingError&) {
                // Null and texts with NUL have no form in a property list.
            }
        }
    } catch (const CodingError&) {
    }
    return 0;
}
