// The probe that tells whether a 7z or ZIP file is encrypted, on files of any make.

#include "fuzz/Fuzzing.h"
#include "libs/finder-features/CompatibleArchiveEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    static const fuzz::Scratch scratch;
    const fuzz::Choice choice(data, size);
    const Path archive = scratch.write(choice.road % 2 == 0 ? "input.7z" : "input.zip", choice.rest);
    try {
        (void)finder::CompatibleArchiveEncryption::isEncrypted(scratch.files(), archive);
    } catch (const Error&) {
    }
    return 0;
}
