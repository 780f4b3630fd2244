// Secure Pocket packages, which arrive as files from anyone.

#include "fuzz/Fuzzing.h"
#include "libs/pocket-core/SecurePocketPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    try {
        (void)pocket::SecurePocketPackageCodec::decodePackage(fuzz::bytesOf(data, size));
    } catch (const Error&) {
    }
    return 0;
}
