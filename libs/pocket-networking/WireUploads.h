#pragma once

#include "libs/pocket-networking/Wire.h"

/// Ciphertext on its way to the server, where it is stored as a blob.
namespace parvex::pocket {

/// What an answer must repeat of the upload that it is about.
struct ExpectedUpload {
    std::optional<std::string> purpose;
    std::int64_t byteCount = 0;
    std::optional<std::string> digest;
};

/// Without `ciphertextBase64` it opens a session, and the ciphertext follows in blocks.
struct CreatePocketUploadRequest {
    std::string purpose;
    std::optional<std::string> ciphertextBase64;
    std::int64_t ciphertextBytes = 0;
    std::optional<std::string> ciphertextSha256;
    std::optional<WireDate> expiresAt;

    bool operator==(const CreatePocketUploadRequest&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketUploadRequest;
        member("purpose", &Self::purpose, rule::text);
        member("ciphertextBase64", &Self::ciphertextBase64);
        member("ciphertextBytes", &Self::ciphertextBytes, rule::notNegative);
        member("ciphertextSha256", &Self::ciphertextSha256, rule::text);
        member("expiresAt", &Self::expiresAt);
    }
};

void validateCreatePocketUploadRequest(const CreatePocketUploadRequest& request);

struct PocketBlobResponse {
    std::string blobId;
    std::string purpose;
    std::int64_t ciphertextBytes = 0;
    std::optional<std::string> ciphertextSha256;
    std::optional<WireDate> expiresAt;
    std::string status;

    bool operator==(const PocketBlobResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketBlobResponse;
        member("blobId", &Self::blobId, rule::text);
        member("purpose", &Self::purpose, rule::text);
        member("ciphertextBytes", &Self::ciphertextBytes, rule::notNegative);
        member("ciphertextSha256", &Self::ciphertextSha256, rule::text);
        member("expiresAt", &Self::expiresAt);
        member("status", &Self::status, rule::text);
    }
};

void validatePocketBlobResponse(const PocketBlobResponse& blob, const ExpectedUpload& expected);

struct PocketUploadSessionResponse {
    std::string uploadId;
    std::string blobId;
    std::string purpose;
    std::int64_t ciphertextBytes = 0;
    std::optional<std::string> ciphertextSha256;
    WireDate expiresAt;
    std::string status;

    bool operator==(const PocketUploadSessionResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketUploadSessionResponse;
        member("uploadId", &Self::uploadId, rule::text);
        member("blobId", &Self::blobId, rule::text);
        member("purpose", &Self::purpose, rule::text);
        member("ciphertextBytes", &Self::ciphertextBytes);
        member("ciphertextSha256", &Self::ciphertextSha256, rule::text);
        member("expiresAt", &Self::expiresAt);
        member("status", &Self::status, rule::text);
    }
};

void validatePocketUploadSessionResponse(const PocketUploadSessionResponse& session, const ExpectedUpload& expected);

/// A session when the server waits for blocks, a blob when it has the ciphertext already.
struct PocketUploadCreateResponse {
    std::variant<PocketUploadSessionResponse, PocketBlobResponse> payload;

    bool operator==(const PocketUploadCreateResponse&) const = default;

    [[nodiscard]] const auto* session() const { return std::get_if<PocketUploadSessionResponse>(&payload); }
    [[nodiscard]] const auto* blob() const { return std::get_if<PocketBlobResponse>(&payload); }

    /// No member names the case: what reads as a session is one.
    [[nodiscard]] static PocketUploadCreateResponse decoded(const Value& value, const coding::Options& options);
};

void validatePocketUploadCreateResponse(const PocketUploadCreateResponse& answer,
                                        const CreatePocketUploadRequest& request);

struct UploadPocketBlockRequest {
    std::string ciphertextBase64;
    std::int64_t ciphertextBytes = 0;

    bool operator==(const UploadPocketBlockRequest&) const = default;

    static void members(auto& member) {
        using Self = UploadPocketBlockRequest;
        member("ciphertextBase64", &Self::ciphertextBase64);
        member("ciphertextBytes", &Self::ciphertextBytes);
    }
};

struct PocketUploadBlockResponse {
    std::string uploadId;
    std::int64_t blockIndex = 0;
    std::int64_t ciphertextBytes = 0;
    std::string status;

    bool operator==(const PocketUploadBlockResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketUploadBlockResponse;
        member("uploadId", &Self::uploadId);
        member("blockIndex", &Self::blockIndex);
        member("ciphertextBytes", &Self::ciphertextBytes);
        member("status", &Self::status, rule::text);
    }
};

struct CompletePocketUploadRequest {
    std::optional<std::int64_t> ciphertextBytes;
    std::optional<std::string> ciphertextSha256;

    bool operator==(const CompletePocketUploadRequest&) const = default;

    static void members(auto& member) {
        using Self = CompletePocketUploadRequest;
        member("ciphertextBytes", &Self::ciphertextBytes, rule::notNegative);
        member("ciphertextSha256", &Self::ciphertextSha256, rule::text);
    }
};

} // namespace parvex::pocket
