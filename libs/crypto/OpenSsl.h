#pragma once

#include "libs/crypto/SecretBytes.h"

#include <memory>

#include <openssl/err.h>

/// What this folder's source files share about OpenSSL. No one else includes this.
namespace parvex::crypto::openssl {

template <auto release>
struct Releaser {
    void operator()(auto* object) const { release(object); }
};

template <class Object, auto release>
using Owned = std::unique_ptr<Object, Releaser<release>>;

/// Whether a call returned 1. A failure is taken off the thread's error queue, where TLS code would later find it.
[[nodiscard]] inline bool succeeded(int result) {
    if (result != 1) {
        ERR_clear_error();
    }
    return result == 1;
}

inline void require(int result, std::string_view operation) {
    if (!succeeded(result)) {
        throw CryptoError("The cryptography library failed at " + std::string(operation) + ".");
    }
}

template <class Object>
Object* require(Object* object, std::string_view operation) {
    require(object != nullptr ? 1 : 0, operation);
    return object;
}

} // namespace parvex::crypto::openssl
