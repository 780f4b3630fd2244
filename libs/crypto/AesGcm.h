#pragma once

#include "libs/crypto/SecretBytes.h"

#include <memory>

namespace parvex::crypto {

/// AES-256-GCM in the combined form: a random nonce, the ciphertext, the tag. Keeps its key schedule, so one object
/// serves many messages; one thread at a time.
class AesGcm {
public:
    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t tagSize = 16;
    static constexpr std::size_t overhead = nonceSize + tagSize;

    explicit AesGcm(const SecretBytes& key);
    AesGcm(AesGcm&&) noexcept;
    ~AesGcm();

    [[nodiscard]] Bytes seal(ByteView plaintext, ByteView additionalData);
    [[nodiscard]] std::optional<Bytes> open(ByteView sealed, ByteView additionalData);

    /// Without allocating: `sealed` is `overhead` bytes longer than `plaintext`.
    void sealInto(std::span<std::uint8_t> sealed, ByteView plaintext, ByteView additionalData);
    /// On false, `plaintext` has been wiped. It may be the very bytes of the ciphertext inside `sealed`.
    [[nodiscard]] bool openInto(std::span<std::uint8_t> plaintext, ByteView sealed, ByteView additionalData);
    /// Opens the sealed bytes where they lie: the plaintext ends up at their start, `overhead` bytes shorter. On false,
    /// all but the tag has been wiped.
    [[nodiscard]] bool openInPlace(std::span<std::uint8_t> sealed, ByteView additionalData);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace parvex::crypto
