#pragma once

#include "libs/foundation/Enum.h"
#include "libs/foundation/Error.h"

#include <cstdint>

namespace parvex::pocket {

/// Something that Secure Pocket refuses to seal, open or write. It has no words of its own: callers choose them.
class SecurePocketCryptoError : public Error {
public:
    enum class Case {
        payloadTooLarge,             ///< `path`, `byteCount`, `limit`
        directoryPayloadUnsupported, ///< `path`
        symbolicLinkUnsupported,     ///< `path`
        unsupportedFileType,         ///< `path`
        unsafeRelativePath,          ///< `path`
        duplicateOutputPath,         ///< `path`
        tooManyPayloads,             ///< `count`, `limit`
        unsupportedCipherSuite,
        malformedManifest,
        malformedCiphertext,
        invalidKey,
        invalidShareOptions,
        unsupportedDestination,
    };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::payloadTooLarge, "payloadTooLarge"},
            {Case::directoryPayloadUnsupported, "directoryPayloadUnsupported"},
            {Case::symbolicLinkUnsupported, "symbolicLinkUnsupported"},
            {Case::unsupportedFileType, "unsupportedFileType"},
            {Case::unsafeRelativePath, "unsafeRelativePath"},
            {Case::duplicateOutputPath, "duplicateOutputPath"},
            {Case::tooManyPayloads, "tooManyPayloads"},
            {Case::unsupportedCipherSuite, "unsupportedCipherSuite"},
            {Case::malformedManifest, "malformedManifest"},
            {Case::malformedCiphertext, "malformedCiphertext"},
            {Case::invalidKey, "invalidKey"},
            {Case::invalidShareOptions, "invalidShareOptions"},
            {Case::unsupportedDestination, "unsupportedDestination"},
        });
    }

    explicit SecurePocketCryptoError(Case kind, std::string path = {});

    [[nodiscard]] static SecurePocketCryptoError payloadTooLarge(std::string path, std::int64_t byteCount,
                                                                 std::int64_t limit);
    [[nodiscard]] static SecurePocketCryptoError tooManyPayloads(std::int64_t count, std::int64_t limit);

    Case kind;
    std::string path;
    std::int64_t byteCount = 0;
    std::int64_t count = 0;
    std::int64_t limit = 0;
};

/// The cryptography itself said no.
class CipherError : public Error {
public:
    enum class Case {
        authenticationFailure,  ///< a wrong key, altered bytes, or a blob that was moved
        incorrectParameterSize, ///< too short to hold a nonce and a tag
        keyAgreementFailure,    ///< a public key of low order
    };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::authenticationFailure, "authenticationFailure"},
            {Case::incorrectParameterSize, "incorrectParameterSize"},
            {Case::keyAgreementFailure, "keyAgreementFailure"},
        });
    }

    explicit CipherError(Case kind);

    Case kind;
};

} // namespace parvex::pocket
