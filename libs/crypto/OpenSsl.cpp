#include "libs/crypto/OpenSsl.h"

#include <dlfcn.h>

namespace parvex::crypto::openssl {
namespace {

/// Null when the library cannot be loaded whole.
const Library* loadedLibrary() {
    void* handle = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    static Library loaded{};
    bool isComplete = true;
    const auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        isComplete = isComplete && function != nullptr;
    };
#define PARVEX_OPENSSL_BIND(name) bind(loaded.name, #name);
    PARVEX_OPENSSL_FUNCTIONS(PARVEX_OPENSSL_BIND)
#undef PARVEX_OPENSSL_BIND
    return isComplete ? &loaded : nullptr;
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
