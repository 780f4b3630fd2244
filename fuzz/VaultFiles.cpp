// The vault's own files, which another program of the user's may have damaged: the index, or one item's file. Each
// input is read as the vault reads the bytes of either file.

#include "fuzz/Fuzzing.h"
#include "libs/foundation/Json.h"
#include "libs/pocket-storage/ItemFile.h"
#include "libs/pocket-storage/VaultFolder.h"

namespace {

using namespace parvex;

template <class Reading>
std::optional<pocket::SecurePocketEncryptedItem> itemBy(const Reading& reading) {
    try {
        return reading();
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Choice choice(data, size);
    if (choice.road % 2 == 0) {
        try {
            (void)pocket::decodeVaultIndex(choice.rest);
        } catch (const Error&) {
        }
        return 0;
    }
    // With the room after it that a file's bytes have as they are read.
    const auto read = itemBy([&] {
        Bytes text;
        text.reserve(choice.rest.size() + json::readingPadding);
        text.assign(choice.rest.begin(), choice.rest.end());
        return pocket::decodeItemFile(std::move(text));
    });
    // The reader that passes over the long texts takes the very items that parsing the whole text gives, and no others.
    const auto parsed =
        itemBy([&] { return json::decode<pocket::SecurePocketEncryptedItem>(choice.rest, pocket::pocketCoding); });
    if (read != parsed) {
        __builtin_trap();
    }
    return 0;
}
