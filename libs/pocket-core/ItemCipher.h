#pragma once

#include "libs/crypto/AesGcm.h"

namespace parvex::pocket {

/// AES-GCM under one key, with the errors of Secure Pocket. One thread at a time.
class ItemCipher {
public:
    /// Throws `invalidKey` unless the key has 32 bytes.
    explicit ItemCipher(const crypto::SecretBytes& key);

    [[nodiscard]] Bytes sealBytes(ByteView plaintext, std::string_view additionalData);
    /// The same, in the plaintext's own buffer, which then holds the sealed bytes. A buffer with room for them, as a
    /// whole file read holds, grows without moving.
    void sealInPlace(Bytes& plaintext, std::string_view additionalData);
    /// Throws `CipherError`.
    [[nodiscard]] Bytes openBytes(ByteView sealed, std::string_view additionalData);
    /// The same, in the sealed bytes' own buffer, which then holds the plaintext.
    void openInPlace(Bytes& sealed, std::string_view additionalData);

private:
    crypto::AesGcm cipher_;
};

} // namespace parvex::pocket
