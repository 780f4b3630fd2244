// A Safe's header, up to its sealed manifest. The seeds are Safes sealed under the password below, with keys of one
// round of stretching, as this target derives them whatever the header says.

#include "fuzz/Fuzzing.h"
#include "libs/secure-archive/SafeFormat.h"
#include "libs/secure-archive/SecureArchiveError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    static const fuzz::Scratch scratch;
    const Path safe = scratch.write("input.safe", fuzz::bytesOf(data, size));
    try {
        (void)safes::openArchive(scratch.files(), safe, "correct horse battery", {});
    } catch (const Error&) {
    }
    return 0;
}
