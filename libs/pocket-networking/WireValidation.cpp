// The rules that relate one member to another, or an answer to its request.

#include "libs/crypto/Sha256.h"
#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-networking/WireDrops.h"
#include "libs/pocket-networking/WireShares.h"
#include "libs/pocket-networking/WireUploads.h"

namespace parvex::pocket {
namespace {

void validateInlineCiphertext(std::string_view text, std::int64_t byteCount, const std::optional<std::string>& digest) {
    validateCiphertextDigest(digest, crypto::sha256Hex(decodeValidatedBase64(text, byteCount)), Absence::allowed);
}

void validateUploadAnswer(const auto& answer, const ExpectedUpload& expected) {
    validateMembers(answer);
    require(answer.ciphertextBytes == expected.byteCount);
    if (expected.purpose) {
        requireSameText(answer.purpose, *expected.purpose);
    }
    if (expected.digest) {
        validateCiphertextDigest(answer.ciphertextSha256, *expected.digest, Absence::refused);
    }
}

void requireAddressOf(std::string_view kind, std::string_view identifier, const Url& url) {
    const auto publicResourceID = publicPathID(kind, url);
    require(publicResourceID.has_value());
    requireSameText(*publicResourceID, identifier);
}

} // namespace

PocketUploadCreateResponse PocketUploadCreateResponse::decoded(const Value& value, const coding::Options& options) {
    try {
        return {coding::decode<PocketUploadSessionResponse>(value, options)};
    } catch (const CodingError&) {
        return {coding::decode<PocketBlobResponse>(value, options)};
    }
}

void validateCreatePocketUploadRequest(const CreatePocketUploadRequest& request) {
    validateMembers(request);
    if (request.ciphertextBase64) {
        validateInlineCiphertext(*request.ciphertextBase64, request.ciphertextBytes, request.ciphertextSha256);
    }
}

void validatePocketBlobResponse(const PocketBlobResponse& blob, const ExpectedUpload& expected) {
    validateUploadAnswer(blob, expected);
}

void validatePocketUploadSessionResponse(const PocketUploadSessionResponse& session, const ExpectedUpload& expected) {
    validateUploadAnswer(session, expected);
}

void validatePocketUploadCreateResponse(const PocketUploadCreateResponse& answer,
                                        const CreatePocketUploadRequest& request) {
    const ExpectedUpload expected{request.purpose, request.ciphertextBytes, request.ciphertextSha256};
    if (const auto* session = answer.session()) {
        validatePocketUploadSessionResponse(*session, expected);
    } else {
        validatePocketBlobResponse(*answer.blob(), expected);
    }
}

void validateCreatePocketShareResponse(const CreatePocketShareResponse& share) {
    validateMembers(share);
    requireAddressOf("shares", share.shareId, share.publicUrlBase);
}

void validatePocketCiphertextBlobContent(const PocketCiphertextBlobContent& blob) {
    validateMembers(blob);
    validateInlineCiphertext(blob.ciphertextBase64, blob.ciphertextBytes, blob.ciphertextSha256);
}

void validateCreatePocketDropRequestResponse(const CreatePocketDropRequestResponse& drop) {
    validateMembers(drop);
    require(dropLinkMatches(drop.url, drop.dropId, drop.dropAccessToken));
    if (drop.publicUrlBase) {
        require(drop.serverAccessToken.has_value());
        requireAddressOf("drops", drop.dropId, *drop.publicUrlBase);
    }
}

void validatePublicDropUploadRequest(const PublicPocketDropUploadRequest& request) {
    validateMembers(request);
    const auto& manifest = request.encryptedManifestCiphertextBase64;
    const auto& payloads = request.encryptedPayloadCiphertextsBase64;
    require(manifest.has_value() != request.encryptedManifestBlobId.has_value());
    require(payloads.has_value() != request.encryptedPayloadBlobIds.has_value());

    std::int64_t carriedBytes = 0;
    const auto count = [&](const std::string& text) { carriedBytes += std::ssize(decodeValidatedBase64(text)); };
    applyRule(count, manifest);
    applyRule(count, payloads);
    require(!manifest || !payloads || carriedBytes == request.totalCiphertextBytes);
}

} // namespace parvex::pocket
