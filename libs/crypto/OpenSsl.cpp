#include "libs/crypto/OpenSsl.h"

#include "libs/foundation/SharedLibrary.h"

namespace parvex::crypto::openssl {
namespace {

/// Null when the library cannot be loaded whole.
const Library* loadedLibrary() {
    SharedLibrary library("libcrypto.so.3");
    static Library loaded{};
#define PARVEX_OPENSSL_BIND(name) library.bind(loaded.name, #name);
    PARVEX_OPENSSL_FUNCTIONS(PARVEX_OPENSSL_BIND)
#undef PARVEX_OPENSSL_BIND
    return library.isComplete() ? &loaded : nullptr;
}

} // namespace

const Library& library() {
    static const Library* const loaded = loadedLibrary();
    if (loaded == nullptr) {
        throw CryptoError("The cryptography library could not be loaded.");
    }
    return *loaded;
}

} // namespace parvex::crypto::openssl
