#include "libs/crypto/SecretBytes.h"

#include "libs/crypto/OpenSsl.h"

#include <cstring>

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
    openssl::require(openssl::library().RAND_priv_bytes_ex(nullptr, secret.bytes_.data(), size, 0), "making a key");
    return secret;
}

bool SecretBytes::operator==(const SecretBytes& other) const {
    return size() == other.size() && openssl::library().CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), size()) == 0;
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    openssl::require(openssl::library().RAND_bytes_ex(nullptr, bytes.data(), count, 0), "making random bytes");
    return bytes;
}

void wipe(std::span<std::uint8_t> bytes) {
    // Not left out as a dead store, and needs no library, so that dropping an empty key loads none.
    if (!bytes.empty()) {
        explicit_bzero(bytes.data(), bytes.size());
    }
}

void wipe(std::string& text) {
    // The spare capacity may hold the end of a longer text.
    text.resize(text.capacity());
    explicit_bzero(text.data(), text.size());
    text.clear();
}

} // namespace parvex::crypto
