#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"

namespace parvex::crypto {

/// The library itself failed, or was given a key of the wrong size. A wrong key or altered data is not an error but
/// an absent result.
class CryptoError : public Error {
public:
    using Error::Error;
};

/// Key material: wiped when it goes, and compared in constant time.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    explicit SecretBytes(ByteView bytes) : bytes_(bytes.begin(), bytes.end()) {}
    SecretBytes(const SecretBytes&) = default;
    SecretBytes(SecretBytes&&) noexcept = default;
    SecretBytes& operator=(SecretBytes other) noexcept;
    ~SecretBytes();

    [[nodiscard]] static SecretBytes random(std::size_t size);

    [[nodiscard]] ByteView view() const { return bytes_; }
    [[nodiscard]] std::span<std::uint8_t> writable() { return bytes_; }
    [[nodiscard]] std::size_t size() const { return bytes_.size(); }

    bool operator==(const SecretBytes& other) const;

private:
    Bytes bytes_;
};

[[nodiscard]] Bytes randomBytes(std::size_t count);
void wipe(std::span<std::uint8_t> bytes);
/// Leaves the text empty.
void wipe(std::string& text);

} // namespace parvex::crypto
