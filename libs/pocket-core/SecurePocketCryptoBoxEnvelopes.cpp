#include "libs/crypto/Curve25519.h"
#include "libs/crypto/Sha256.h"
#include "libs/pocket-core/ItemCipher.h"
#include "libs/pocket-core/SecurePocketCryptoBox.h"

namespace parvex::pocket {
namespace {

constexpr std::string_view wrappingAlgorithm = "curve25519-hkdf-sha256-aes-gcm-v1";
constexpr std::string_view wrappingSalt = "ParvexPro.SecurePocket.KeyWrapSalt.v1";
constexpr std::string_view keyEnvelopeLabel = "ParvexPro.SecurePocket.ItemKeyEnvelope.v1";
constexpr std::size_t agreementKeySize = 32;

/// Both sides come to the same cipher, each from its own private key and the other's public one.
ItemCipher wrappingCipher(const crypto::SecretBytes& privateKey, ByteView publicKey) {
    if (privateKey.size() != agreementKeySize || publicKey.size() != agreementKeySize) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::invalidKey);
    }
    const auto secret = crypto::x25519SharedSecret(privateKey, publicKey);
    if (!secret) {
        throw CipherError(CipherError::Case::keyAgreementFailure);
    }
    return ItemCipher(crypto::hkdfSha256(*secret, asBytes(wrappingSalt), {}, crypto::AesGcm::keySize));
}

} // namespace

SecurePocketKeyEnvelope SecurePocketCryptoBox::wrapItemKey(const crypto::SecretBytes& itemKey,
                                                           ByteView recipientPublicKey) const {
    const auto ephemeralKey = crypto::SecretBytes::random(agreementKeySize);
    return {
        .id = Uuid::random(),
        .wrappingAlgorithm = std::string(wrappingAlgorithm),
        .recipientPublicKey = toBytes(recipientPublicKey),
        .senderPublicKey = crypto::x25519PublicKey(ephemeralKey),
        .wrappedKey = wrappingCipher(ephemeralKey, recipientPublicKey).sealBytes(itemKey.view(), keyEnvelopeLabel),
        .createdAt = clock_.now(),
    };
}

crypto::SecretBytes SecurePocketCryptoBox::unwrapItemKey(const SecurePocketKeyEnvelope& envelope,
                                                         const SecurePocketPrivateKeyRef& privateKey) {
    if (envelope.wrappingAlgorithm != wrappingAlgorithm || !envelope.senderPublicKey) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::invalidKey);
    }
    Bytes opened = wrappingCipher(privateKey.rawPrivateKeyRepresentation, *envelope.senderPublicKey)
                       .openBytes(envelope.wrappedKey, keyEnvelopeLabel);
    const ScopeExit wipe([&] { crypto::wipe(opened); });
    return crypto::SecretBytes(opened);
}

} // namespace parvex::pocket
