#include "libs/crypto/Curve25519.h"

#include "libs/crypto/OpenSsl.h"

namespace parvex::crypto {

using namespace openssl;

namespace {

using Key = Owned<EVP_PKEY, &Library::EVP_PKEY_free>;
using DigestContext = Owned<EVP_MD_CTX, &Library::EVP_MD_CTX_free>;

constexpr std::string_view operation = "Curve25519";
constexpr std::size_t keySize = 32;
constexpr std::size_t signatureSize = 64;

Key loadPrivateKey(int type, const SecretBytes& key) {
    if (key.size() != keySize) {
        throw CryptoError("A Curve25519 key has 32 bytes.");
    }
    return Key(require(library().EVP_PKEY_new_raw_private_key(type, nullptr, key.view().data(), keySize), operation));
}

Key loadPublicKey(int type, ByteView key) {
    return Key(require(library().EVP_PKEY_new_raw_public_key(type, nullptr, key.data(), key.size()), operation));
}

Bytes publicKeyOf(const Key& key) {
    std::size_t size = keySize;
    Bytes bytes(size);
    require(library().EVP_PKEY_get_raw_public_key(key.get(), bytes.data(), &size), operation);
    return bytes;
}

} // namespace

Bytes x25519PublicKey(const SecretBytes& privateKey) {
    return publicKeyOf(loadPrivateKey(EVP_PKEY_X25519, privateKey));
}

std::optional<SecretBytes> x25519SharedSecret(const SecretBytes& privateKey, ByteView publicKey) {
    const Key own = loadPrivateKey(EVP_PKEY_X25519, privateKey);
    if (publicKey.size() != keySize) {
        return std::nullopt;
    }
    const Key peer = loadPublicKey(EVP_PKEY_X25519, publicKey);
    const Owned<EVP_PKEY_CTX, &Library::EVP_PKEY_CTX_free> context(
        require(library().EVP_PKEY_CTX_new(own.get(), nullptr), operation));
    require(library().EVP_PKEY_derive_init(context.get()), operation);

    std::size_t size = keySize;
    SecretBytes secret(size);
    if (!succeeded(library().EVP_PKEY_derive_set_peer(context.get(), peer.get())) ||
        !succeeded(library().EVP_PKEY_derive(context.get(), secret.writable().data(), &size))) {
        return std::nullopt;
    }
    return secret;
}

Bytes ed25519PublicKey(const SecretBytes& privateKey) {
    return publicKeyOf(loadPrivateKey(EVP_PKEY_ED25519, privateKey));
}

Bytes ed25519Sign(const SecretBytes& privateKey, ByteView message) {
    const Key key = loadPrivateKey(EVP_PKEY_ED25519, privateKey);
    const DigestContext context(require(library().EVP_MD_CTX_new(), operation));
    require(library().EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()), operation);

    std::size_t size = signatureSize;
    Bytes signature(size);
    require(library().EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()),
            operation);
    return signature;
}

bool ed25519Verify(ByteView publicKey, ByteView message, ByteView signature) {
    if (publicKey.size() != keySize || signature.size() != signatureSize) {
        return false;
    }
    const Key key = loadPublicKey(EVP_PKEY_ED25519, publicKey);
    const DigestContext context(require(library().EVP_MD_CTX_new(), operation));
    require(library().EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()), operation);
    return succeeded(
        library().EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()));
}

} // namespace parvex::crypto
