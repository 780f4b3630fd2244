// The vault's own files, which another program of the user's may have damaged: the index, or one item's file. Each
// input is read as the vault reads the bytes of either file.

#include "fuzz/Fuzzing.h"
#include "libs/foundation/Json.h"
#include "libs/pocket-storage/ItemFile.h"
#include "libs/pocket-storage/VaultFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    const fuzz::Choice choice(data, size);
    try {
        if (choice.road % 2 == 0) {
            (void)pocket::decodeVaultIndex(choice.rest);
        } else {
            // With the room after it that a file's bytes have as they are read.
            Bytes text;
            text.reserve(choice.rest.size() + json::readingPadding);
            text.assign(choice.rest.begin(), choice.rest.end());
            (void)pocket::decodeItemFile(std::move(text));
        }
    } catch (const Error&) {
    }
    return 0;
}
