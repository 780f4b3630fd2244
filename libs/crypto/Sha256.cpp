#include "libs/crypto/Sha256.h"

#include "libs/crypto/OpenSsl.h"

namespace parvex::crypto {

using namespace openssl;

namespace {

constexpr std::string_view operation = "SHA-256";

/// Looked up once: the lookup costs more than the digest of a small message.
const EVP_MD* algorithm() {
    static const EVP_MD* const fetched =
        require(library().EVP_MD_fetch(nullptr, OSSL_DIGEST_NAME_SHA2_256, nullptr), operation);
    return fetched;
}

OSSL_PARAM bytesParameter(const char* name, ByteView bytes) {
    // OpenSSL only reads the bytes, and takes a null pointer for a missing value rather than an empty one.
    const void* data = bytes.empty() ? static_cast<const void*>("") : bytes.data();
    return library().OSSL_PARAM_construct_octet_string(name, const_cast<void*>(data), bytes.size());
}

SecretBytes deriveKey(const char* function, std::vector<OSSL_PARAM> parameters, std::size_t size) {
    char digest[] = OSSL_DIGEST_NAME_SHA2_256;
    parameters.push_back(library().OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0));
    parameters.push_back(library().OSSL_PARAM_construct_end());

    const Owned<EVP_KDF, &Library::EVP_KDF_free> derivation(
        require(library().EVP_KDF_fetch(nullptr, function, nullptr), function));
    const Owned<EVP_KDF_CTX, &Library::EVP_KDF_CTX_free> context(
        require(library().EVP_KDF_CTX_new(derivation.get()), function));
    SecretBytes key(size);
    require(library().EVP_KDF_derive(context.get(), key.writable().data(), size, parameters.data()), function);
    return key;
}

} // namespace

struct Sha256::Context {
    Owned<EVP_MD_CTX, &Library::EVP_MD_CTX_free> digest{require(library().EVP_MD_CTX_new(), operation)};

    void start() const { require(library().EVP_DigestInit_ex2(digest.get(), algorithm(), nullptr), operation); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->start();
}

Sha256::~Sha256() = default;

void Sha256::update(ByteView bytes) {
    require(library().EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size()), operation);
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    require(library().EVP_DigestFinal_ex(context_->digest.get(), digest.data(), nullptr), operation);
    context_->start();
    return digest;
}

Sha256Digest sha256(ByteView bytes) {
    Sha256Digest digest{};
    require(library().EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, algorithm(), nullptr), operation);
    return digest;
}

std::string sha256Hex(ByteView bytes) {
    return hexEncoded(sha256(bytes));
}

SecretBytes hkdfSha256(const SecretBytes& key, ByteView salt, ByteView info, std::size_t size) {
    return deriveKey(OSSL_KDF_NAME_HKDF,
                     {bytesParameter(OSSL_KDF_PARAM_KEY, key.view()), bytesParameter(OSSL_KDF_PARAM_SALT, salt),
                      bytesParameter(OSSL_KDF_PARAM_INFO, info)},
                     size);
}

SecretBytes pbkdf2Sha256(std::string_view password, ByteView salt, std::uint32_t iterations, std::size_t size) {
    return deriveKey(OSSL_KDF_NAME_PBKDF2,
                     {bytesParameter(OSSL_KDF_PARAM_PASSWORD, asBytes(password)),
                      bytesParameter(OSSL_KDF_PARAM_SALT, salt),
                      library().OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_ITER, &iterations)},
                     size);
}

} // namespace parvex::crypto
