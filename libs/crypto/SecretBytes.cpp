#include "libs/crypto/SecretBytes.h"

#include "libs/crypto/OpenSsl.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace parvex::crypto {

SecretBytes& SecretBytes::operator=(SecretBytes other) noexcept {
    bytes_.swap(other.bytes_);
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe(bytes_);
}

SecretBytes SecretBytes::random(std::size_t size) {
    SecretBytes secret(size);
    openssl::require(RAND_priv_bytes_ex(nullptr, secret.bytes_.data(), size, 0), "making a key");
    return secret;
}

bool SecretBytes::operator==(const SecretBytes& other) const {
    return size() == other.size() && CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), size()) == 0;
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    openssl::require(RAND_bytes_ex(nullptr, bytes.data(), count, 0), "making random bytes");
    return bytes;
}

void wipe(std::span<std::uint8_t> bytes) {
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

void wipe(std::string& text) {
    // The spare capacity may hold the end of a longer text.
    text.resize(text.capacity());
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace parvex::crypto
