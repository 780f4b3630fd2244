#include "libs/pocket-core/ItemCipher.h"

#include "libs/pocket-core/SecurePocketCryptoError.h"

namespace parvex::pocket {
namespace {

const crypto::SecretBytes& checkedKey(const crypto::SecretBytes& key) {
    if (key.size() != crypto::AesGcm::keySize) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::invalidKey);
    }
    // NOLINTNEXTLINE(bugprone-return-const-ref-from-parameter): the key only passes on to the cipher's constructor.
    return key;
}

} // namespace

ItemCipher::ItemCipher(const crypto::SecretBytes& key) : cipher_(checkedKey(key)) {}

Bytes ItemCipher::sealBytes(ByteView plaintext, std::string_view additionalData) {
    return cipher_.seal(plaintext, asBytes(additionalData));
}

void ItemCipher::sealInPlace(Bytes& plaintext, std::string_view additionalData) {
    const std::size_t size = plaintext.size();
    plaintext.insert(plaintext.begin(), crypto::AesGcm::nonceSize, 0);
    plaintext.resize(size + crypto::AesGcm::overhead);
    // The cipher reads each block of the plaintext before it writes the same block's ciphertext over it.
    const std::span<const std::uint8_t> contents(plaintext.data() + crypto::AesGcm::nonceSize, size);
    cipher_.sealInto(plaintext, contents, asBytes(additionalData));
}

void ItemCipher::openInPlace(Bytes& sealed, std::string_view additionalData) {
    if (sealed.size() < crypto::AesGcm::overhead) {
        throw CipherError(CipherError::Case::incorrectParameterSize);
    }
    if (!cipher_.openInPlace(sealed, asBytes(additionalData))) {
        throw CipherError(CipherError::Case::authenticationFailure);
    }
    sealed.resize(sealed.size() - crypto::AesGcm::overhead);
}

Bytes ItemCipher::openBytes(ByteView sealed, std::string_view additionalData) {
    if (sealed.size() < crypto::AesGcm::overhead) {
        throw CipherError(CipherError::Case::incorrectParameterSize);
    }
    auto plaintext = cipher_.open(sealed, asBytes(additionalData));
    if (!plaintext) {
        throw CipherError(CipherError::Case::authenticationFailure);
    }
    return std::move(*plaintext);
}

} // namespace parvex::pocket
