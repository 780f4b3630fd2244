#include "libs/crypto/Sha256.h"
#include "libs/foundation/Base64.h"
#include "libs/pocket-networking/TreskCall.h"

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using platform::HTTPMethod;

std::string uploadPath(std::string_view uploadId, std::string_view suffix) {
    return fmt::format("pocket/v1/uploads/{}{}", encodePathSegment(uploadId), suffix);
}

} // namespace

PocketBlobResponse TreskSecurePocketClient::uploadCiphertext(const std::string& purpose, ByteView ciphertext,
                                                             std::optional<Date> expiresAt,
                                                             std::int64_t inlineUploadLimit,
                                                             std::int64_t blockSize) const {
    const ExpectedUpload expected{purpose, std::ssize(ciphertext), crypto::sha256Hex(ciphertext)};
    CreatePocketUploadRequest request{.purpose = purpose,
                                      .ciphertextBytes = expected.byteCount,
                                      .ciphertextSha256 = expected.digest,
                                      .expiresAt = expiresAt};
    if (expected.byteCount <= std::min(inlineUploadLimit, maximumBlockBytes)) {
        request.ciphertextBase64 = base64::encode(ciphertext);
        const PocketUploadCreateResponse created = createUpload(request);
        require(created.blob() != nullptr);
        return *created.blob();
    }

    const PocketUploadCreateResponse created = createUpload(request);
    require(created.session() != nullptr);
    const std::string& uploadId = created.session()->uploadId;
    const auto step = static_cast<std::size_t>(std::clamp<std::int64_t>(blockSize, 1, maximumBlockBytes));
    for (std::int64_t index = 0; !ciphertext.empty(); ++index) {
        const ByteView block = ciphertext.first(std::min(step, ciphertext.size()));
        uploadBlock(uploadId, index, block);
        ciphertext = ciphertext.subspan(block.size());
    }
    PocketBlobResponse blob = completeUpload(uploadId, {expected.byteCount, expected.digest});
    validatePocketBlobResponse(blob, expected);
    return blob;
}

PocketUploadCreateResponse TreskSecurePocketClient::createUpload(const CreatePocketUploadRequest& request) const {
    validateCreatePocketUploadRequest(request);
    auto answer = sendRequest<PocketUploadCreateResponse>(Call{HTTPMethod::post, "pocket/v1/uploads"}.sending(request));
    validatePocketUploadCreateResponse(answer, request);
    return answer;
}

PocketUploadBlockResponse TreskSecurePocketClient::uploadBlock(std::string_view uploadId, std::int64_t blockIndex,
                                                               ByteView block) const {
    require(blockIndex >= 0 && !block.empty() && std::ssize(block) <= maximumBlockBytes);
    const UploadPocketBlockRequest request{base64::encode(block), std::ssize(block)};
    auto answer = sendRequest<PocketUploadBlockResponse>(
        Call{HTTPMethod::put, uploadPath(uploadId, "/blocks/" + std::to_string(blockIndex))}.sending(request));
    validateMembers(answer);
    requireSameText(answer.uploadId, uploadId);
    require(answer.blockIndex == blockIndex && answer.ciphertextBytes == request.ciphertextBytes);
    return answer;
}

PocketBlobResponse TreskSecurePocketClient::completeUpload(std::string_view uploadId,
                                                           const CompletePocketUploadRequest& request) const {
    validateMembers(request);
    auto blob =
        sendRequest<PocketBlobResponse>(Call{HTTPMethod::post, uploadPath(uploadId, "/complete")}.sending(request));
    validatePocketBlobResponse(blob, {.byteCount = request.ciphertextBytes.value_or(blob.ciphertextBytes),
                                      .digest = request.ciphertextSha256});
    return blob;
}

PocketBlobResponse TreskSecurePocketClient::completeUpload(std::string_view uploadId) const {
    auto blob = sendRequest<PocketBlobResponse>({HTTPMethod::post, uploadPath(uploadId, "/complete")});
    validatePocketBlobResponse(blob, {.byteCount = blob.ciphertextBytes});
    return blob;
}

} // namespace parvex::pocket
