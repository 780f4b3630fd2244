// The vault's own files, which another program of the user's may have damaged: the index, or one item's file.

#include "fuzz/Fuzzing.h"
#include "libs/foundation/Uuid.h"
#include "libs/pocket-storage/VaultFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    static const fuzz::Scratch scratch;
    static const Uuid item = *Uuid::parse("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    // Laid out once: each input replaces the one file that it is read from.
    static const pocket::VaultFolder vault(scratch.files(), scratch.path() / "SecurePocket", {});
    static const bool laidOut = (vault.ensureLayout(), true);
    static_cast<void>(laidOut);
    const fuzz::Choice choice(data, size);
    try {
        if (choice.road % 2 == 0) {
            scratch.put("SecurePocket/VaultIndex.json", choice.rest);
            (void)vault.readIndex();
        } else {
            scratch.put(Path("SecurePocket/Items") / (item.text() + ".json"), choice.rest);
            (void)vault.readItem(item);
        }
    } catch (const Error&) {
    }
    return 0;
}
