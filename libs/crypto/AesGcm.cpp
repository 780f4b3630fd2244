#include "libs/crypto/AesGcm.h"

#include "libs/crypto/OpenSsl.h"

#include <algorithm>
#include <cstring>

namespace parvex::crypto {

using namespace openssl;

namespace {

enum class Direction { decrypt = 0, encrypt = 1 };

constexpr std::string_view operation = "AES-GCM";
/// OpenSSL counts in `int`.
constexpr std::size_t largestUpdate = std::size_t{1} << 30;
/// Small enough to stay in the cache between its opening and its move over the nonce.
constexpr std::size_t inPlacePiece = std::size_t{64} << 10;

} // namespace

struct AesGcm::Context {
    Owned<EVP_CIPHER_CTX, &Library::EVP_CIPHER_CTX_free> cipher{require(library().EVP_CIPHER_CTX_new(), operation)};

    void start(Direction direction, ByteView nonce, ByteView additionalData) const {
        require(library().EVP_CipherInit_ex2(cipher.get(), nullptr, nullptr, nonce.data(), static_cast<int>(direction),
                                             nullptr),
                operation);
        update(nullptr, additionalData);
    }

    /// Without an output, the input is only authenticated.
    void update(std::uint8_t* output, ByteView input) const {
        for (std::size_t offset = 0; offset < input.size(); offset += largestUpdate) {
            const auto count = static_cast<int>(std::min(input.size() - offset, largestUpdate));
            int written = 0;
            require(library().EVP_CipherUpdate(cipher.get(), output != nullptr ? output + offset : nullptr, &written,
                                               input.data() + offset, count),
                    operation);
        }
    }

    [[nodiscard]] int finish() const {
        std::uint8_t unused = 0; // GCM holds nothing back
        int written = 0;
        return library().EVP_CipherFinal_ex(cipher.get(), &unused, &written);
    }
};

AesGcm::AesGcm(const SecretBytes& key) : context_(std::make_unique<Context>()) {
    if (key.size() != keySize) {
        throw CryptoError("An AES-256 key has 32 bytes.");
    }
    require(library().EVP_EncryptInit_ex2(context_->cipher.get(), library().EVP_aes_256_gcm(), key.view().data(),
                                          nullptr, nullptr),
            operation);
}

AesGcm::AesGcm(AesGcm&&) noexcept = default;
AesGcm::~AesGcm() = default;

Bytes AesGcm::seal(ByteView plaintext, ByteView additionalData) {
    Bytes sealed(plaintext.size() + overhead);
    sealInto(sealed, plaintext, additionalData);
    return sealed;
}

std::optional<Bytes> AesGcm::open(ByteView sealed, ByteView additionalData) {
    Bytes plaintext(sealed.size() - std::min(sealed.size(), overhead));
    return openInto(plaintext, sealed, additionalData) ? std::optional(std::move(plaintext)) : std::nullopt;
}

void AesGcm::sealInto(std::span<std::uint8_t> sealed, ByteView plaintext, ByteView additionalData) {
    if (sealed.size() != plaintext.size() + overhead) {
        throw CryptoError("The buffer does not fit the sealed message.");
    }
    // OpenSSL's generator reseeds itself in a forked child, so parent and child never draw the same nonce.
    require(library().RAND_bytes(sealed.data(), nonceSize), "making a nonce");
    context_->start(Direction::encrypt, sealed.first(nonceSize), additionalData);
    context_->update(sealed.data() + nonceSize, plaintext);
    require(context_->finish(), operation);
    require(library().EVP_CIPHER_CTX_ctrl(context_->cipher.get(), EVP_CTRL_AEAD_GET_TAG, tagSize,
                                          sealed.last(tagSize).data()),
            operation);
}

bool AesGcm::openInto(std::span<std::uint8_t> plaintext, ByteView sealed, ByteView additionalData) {
    if (sealed.size() == plaintext.size() + overhead) {
        std::array<std::uint8_t, tagSize> tag{};
        std::ranges::copy(sealed.last(tagSize), tag.begin());
        context_->start(Direction::decrypt, sealed.first(nonceSize), additionalData);
        require(library().EVP_CIPHER_CTX_ctrl(context_->cipher.get(), EVP_CTRL_AEAD_SET_TAG, tagSize, tag.data()),
                operation);
        context_->update(plaintext.data(), sealed.subspan(nonceSize, plaintext.size()));
        if (succeeded(context_->finish())) {
            return true;
        }
    }
    wipe(plaintext);
    return false;
}

bool AesGcm::openInPlace(std::span<std::uint8_t> sealed, ByteView additionalData) {
    if (sealed.size() < overhead) {
        return false;
    }
    const std::size_t size = sealed.size() - overhead;
    std::array<std::uint8_t, tagSize> tag{};
    std::ranges::copy(sealed.last(tagSize), tag.begin());
    context_->start(Direction::decrypt, sealed.first(nonceSize), additionalData);
    require(library().EVP_CIPHER_CTX_ctrl(context_->cipher.get(), EVP_CTRL_AEAD_SET_TAG, tagSize, tag.data()),
            operation);
    // Piece by piece, so that the move back over the nonce finds the bytes still in the cache rather than passing
    // over the whole message a second time. The cipher itself only works on its input's own place.
    for (std::size_t offset = 0; offset < size; offset += inPlacePiece) {
        const std::size_t count = std::min(inPlacePiece, size - offset);
        std::uint8_t* const piece = sealed.data() + nonceSize + offset;
        context_->update(piece, {piece, count});
        std::memmove(sealed.data() + offset, piece, count);
    }
    if (succeeded(context_->finish())) {
        return true;
    }
    // The last piece's plaintext also stays where its ciphertext lay, in the nonce's length past the moved bytes.
    wipe(sealed.first(nonceSize + size));
    return false;
}

} // namespace parvex::crypto
