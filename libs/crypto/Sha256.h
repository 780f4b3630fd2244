#pragma once

#include "libs/crypto/SecretBytes.h"

#include <array>
#include <memory>

namespace parvex::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

/// A digest fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();

    void update(ByteView bytes);
    /// Also starts the next digest.
    [[nodiscard]] Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

[[nodiscard]] Sha256Digest sha256(ByteView bytes);
/// 64 lower-case digits.
[[nodiscard]] std::string sha256Hex(ByteView bytes);

[[nodiscard]] SecretBytes hkdfSha256(const SecretBytes& key, ByteView salt, ByteView info, std::size_t size);
[[nodiscard]] SecretBytes pbkdf2Sha256(std::string_view password, ByteView salt, std::uint32_t iterations,
                                       std::size_t size);

} // namespace parvex::crypto
