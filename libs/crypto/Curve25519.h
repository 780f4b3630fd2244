#pragma once

#include "libs/crypto/SecretBytes.h"

/// All keys are their 32 raw bytes; `SecretBytes::random(32)` is a private key of either kind.
namespace parvex::crypto {

[[nodiscard]] Bytes x25519PublicKey(const SecretBytes& privateKey);
/// Nothing for a public key of the wrong size or of low order.
[[nodiscard]] std::optional<SecretBytes> x25519SharedSecret(const SecretBytes& privateKey, ByteView publicKey);

[[nodiscard]] Bytes ed25519PublicKey(const SecretBytes& privateKey);
[[nodiscard]] Bytes ed25519Sign(const SecretBytes& privateKey, ByteView message);
[[nodiscard]] bool ed25519Verify(ByteView publicKey, ByteView message, ByteView signature);

} // namespace parvex::crypto
