#pragma once

#include "libs/crypto/SecretBytes.h"

#include <memory>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

/// What this folder's source files share about OpenSSL. No one else includes this.
namespace parvex::crypto::openssl {

/// The functions of libcrypto that this folder calls, under their own names.
// clang-format off
#define PARVEX_OPENSSL_FUNCTIONS(function)       \
    function(CRYPTO_memcmp)                      \
    function(ERR_clear_error)                    \
    function(EVP_CIPHER_CTX_ctrl)                \
    function(EVP_CIPHER_CTX_free)                \
    function(EVP_CIPHER_CTX_new)                 \
    function(EVP_CipherFinal_ex)                 \
    function(EVP_CipherInit_ex2)                 \
    function(EVP_CipherUpdate)                   \
    function(EVP_Digest)                         \
    function(EVP_DigestFinal_ex)                 \
    function(EVP_DigestInit_ex2)                 \
    function(EVP_DigestSign)                     \
    function(EVP_DigestSignInit)                 \
    function(EVP_DigestUpdate)                   \
    function(EVP_DigestVerify)                   \
    function(EVP_DigestVerifyInit)               \
    function(EVP_EncryptInit_ex2)                \
    function(EVP_KDF_CTX_free)                   \
    function(EVP_KDF_CTX_new)                    \
    function(EVP_KDF_derive)                     \
    function(EVP_KDF_fetch)                      \
    function(EVP_KDF_free)                       \
    function(EVP_MD_CTX_free)                    \
    function(EVP_MD_CTX_new)                     \
    function(EVP_MD_fetch)                       \
    function(EVP_PKEY_CTX_free)                  \
    function(EVP_PKEY_CTX_new)                   \
    function(EVP_PKEY_derive)                    \
    function(EVP_PKEY_derive_init)               \
    function(EVP_PKEY_derive_set_peer)           \
    function(EVP_PKEY_free)                      \
    function(EVP_PKEY_get_raw_public_key)        \
    function(EVP_PKEY_new_raw_private_key)       \
    function(EVP_PKEY_new_raw_public_key)        \
    function(EVP_aes_256_gcm)                    \
    function(OSSL_PARAM_construct_end)           \
    function(OSSL_PARAM_construct_octet_string)  \
    function(OSSL_PARAM_construct_uint32)        \
    function(OSSL_PARAM_construct_utf8_string)   \
    function(RAND_bytes)                         \
    function(RAND_bytes_ex)                      \
    function(RAND_priv_bytes_ex)
// clang-format on

/// libcrypto, loaded at the first use of cryptography: a start of the application that opens no Safe and no Secure
/// Pocket needs none, and would otherwise pay for mapping and binding the whole library.
struct Library {
// A member is named by the argument, which cannot stand in parentheses there.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define PARVEX_OPENSSL_MEMBER(name) decltype(&::name) name;
    PARVEX_OPENSSL_FUNCTIONS(PARVEX_OPENSSL_MEMBER)
#undef PARVEX_OPENSSL_MEMBER
};

/// Loaded once and kept; throws `CryptoError` when the library is missing or lacks a function.
[[nodiscard]] const Library& library();

template <auto release>
struct Releaser {
    void operator()(auto* object) const { (library().*release)(object); }
};

template <class Object, auto release>
using Owned = std::unique_ptr<Object, Releaser<release>>;

/// Whether a call returned 1. A failure is taken off the thread's error queue, where TLS code would later find it.
[[nodiscard]] inline bool succeeded(int result) {
    if (result != 1) {
        library().ERR_clear_error();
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
