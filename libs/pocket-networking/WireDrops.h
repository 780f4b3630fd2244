#pragma once

#include "libs/pocket-networking/Wire.h"

/// Drops, through which someone without an account sends ciphertext to an owner's inbox.
namespace parvex::pocket {

struct PocketRecipientPublicKey {
    std::string deviceId;
    std::int64_t keyVersion = 0;
    std::string publicEncryptionKey;

    bool operator==(const PocketRecipientPublicKey&) const = default;

    static void members(auto& member) {
        using Self = PocketRecipientPublicKey;
        member("deviceId", &Self::deviceId, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("publicEncryptionKey", &Self::publicEncryptionKey, rule::text);
    }
};

inline constexpr MemberRules<PocketRecipientPublicKey> validatePocketRecipientPublicKey;

/// An upload's content key, wrapped for one device.
struct PocketKeyEnvelope {
    std::string recipientDeviceId;
    std::int64_t keyVersion = 0;
    std::string wrappedContentKey;
    std::optional<std::string> wrappingAlgorithm;
    std::optional<std::string> senderPublicKey;

    bool operator==(const PocketKeyEnvelope&) const = default;

    static void members(auto& member) {
        using Self = PocketKeyEnvelope;
        member("recipientDeviceId", &Self::recipientDeviceId, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("wrappedContentKey", &Self::wrappedContentKey, rule::text);
        member("wrappingAlgorithm", &Self::wrappingAlgorithm, rule::text);
        member("senderPublicKey", &Self::senderPublicKey, rule::text);
    }
};

inline constexpr MemberRules<PocketKeyEnvelope> validatePocketKeyEnvelope;

struct CreatePocketDropRequest {
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::vector<PocketRecipientPublicKey> recipientPublicEncryptionKeys;
    std::optional<WireDate> expiresAt;
    std::int64_t maxUploadCount = 0;
    std::int64_t maxUploadBytes = 0;
    bool allowUploaderMessage = false;
    std::optional<std::string> encryptedLabelForOwnerBlobId;

    bool operator==(const CreatePocketDropRequest&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketDropRequest;
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("recipientPublicEncryptionKeys", &Self::recipientPublicEncryptionKeys, validatePocketRecipientPublicKey);
        member("expiresAt", &Self::expiresAt);
        member("maxUploadCount", &Self::maxUploadCount, rule::notNegative);
        member("maxUploadBytes", &Self::maxUploadBytes, rule::notNegative);
        member("allowUploaderMessage", &Self::allowUploaderMessage);
        member("encryptedLabelForOwnerBlobId", &Self::encryptedLabelForOwnerBlobId, rule::text);
    }
};

inline constexpr MemberRules<CreatePocketDropRequest> validateCreateDropRequest;

struct CreatePocketDropRequestResponse {
    std::string dropId;
    std::string dropAccessToken;
    Url url;
    WireDate expiresAt;
    std::string status;
    std::optional<std::string> serverAccessToken;
    std::optional<Url> publicUrlBase;

    bool operator==(const CreatePocketDropRequestResponse&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketDropRequestResponse;
        member("dropId", &Self::dropId, rule::text);
        member("dropAccessToken", &Self::dropAccessToken, rule::text);
        member("url", &Self::url);
        member("expiresAt", &Self::expiresAt);
        member("status", &Self::status, rule::text);
        member("serverAccessToken", &Self::serverAccessToken, rule::text);
        member("publicUrlBase", &Self::publicUrlBase, rule::serverURL);
    }
};

/// Also ties both addresses to this drop.
void validateCreatePocketDropRequestResponse(const CreatePocketDropRequestResponse& drop);

/// The owner's view of a drop.
struct PocketDropRequestResponse {
    std::string ownerUserId;
    std::string dropId;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::vector<PocketRecipientPublicKey> recipientPublicKeys;
    WireDate createdAt;
    WireDate expiresAt;
    std::optional<WireDate> revokedAt;
    std::int64_t maxUploadCount = 0;
    std::int64_t maxUploadBytes = 0;
    bool allowUploaderMessage = false;
    std::optional<std::string> encryptedLabelForOwnerBlobId;
    std::string status;
    std::int64_t acceptedUploadCount = 0;

    bool operator==(const PocketDropRequestResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketDropRequestResponse;
        member("ownerUserId", &Self::ownerUserId, rule::text);
        member("dropId", &Self::dropId, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("recipientPublicKeys", &Self::recipientPublicKeys, validatePocketRecipientPublicKey);
        member("createdAt", &Self::createdAt);
        member("expiresAt", &Self::expiresAt);
        member("revokedAt", &Self::revokedAt);
        member("maxUploadCount", &Self::maxUploadCount, rule::notNegative);
        member("maxUploadBytes", &Self::maxUploadBytes, rule::notNegative);
        member("allowUploaderMessage", &Self::allowUploaderMessage);
        member("encryptedLabelForOwnerBlobId", &Self::encryptedLabelForOwnerBlobId, rule::text);
        member("status", &Self::status, rule::text);
        member("acceptedUploadCount", &Self::acceptedUploadCount, rule::notNegative);
    }
};

inline constexpr MemberRules<PocketDropRequestResponse> validateDropRequestResponse;

/// The sender's view of a drop.
struct PublicPocketDropMetadataResponse {
    std::string dropId;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::vector<PocketRecipientPublicKey> recipientPublicKeys;
    WireDate expiresAt;
    std::int64_t maxUploadCount = 0;
    std::int64_t maxUploadBytes = 0;
    bool allowUploaderMessage = false;
    std::optional<std::string> encryptedLabelForOwnerBlobId;
    std::string status;

    bool operator==(const PublicPocketDropMetadataResponse&) const = default;

    static void members(auto& member) {
        using Self = PublicPocketDropMetadataResponse;
        member("dropId", &Self::dropId, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("recipientPublicKeys", &Self::recipientPublicKeys, validatePocketRecipientPublicKey);
        member("expiresAt", &Self::expiresAt);
        member("maxUploadCount", &Self::maxUploadCount, rule::notNegative);
        member("maxUploadBytes", &Self::maxUploadBytes, rule::notNegative);
        member("allowUploaderMessage", &Self::allowUploaderMessage);
        member("encryptedLabelForOwnerBlobId", &Self::encryptedLabelForOwnerBlobId, rule::text);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PublicPocketDropMetadataResponse> validatePublicDropMetadata;

/// The manifest is either named or carried, and so are the payloads.
struct PublicPocketDropUploadRequest {
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::optional<std::string> encryptedManifestBlobId;
    std::optional<std::string> encryptedManifestCiphertextBase64;
    std::optional<std::vector<std::string>> encryptedPayloadBlobIds;
    std::optional<std::vector<std::string>> encryptedPayloadCiphertextsBase64;
    std::vector<PocketKeyEnvelope> keyEnvelopes;
    std::int64_t totalCiphertextBytes = 0;

    bool operator==(const PublicPocketDropUploadRequest&) const = default;

    static void members(auto& member) {
        using Self = PublicPocketDropUploadRequest;
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedManifestCiphertextBase64", &Self::encryptedManifestCiphertextBase64);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("encryptedPayloadCiphertextsBase64", &Self::encryptedPayloadCiphertextsBase64);
        member("keyEnvelopes", &Self::keyEnvelopes, validatePocketKeyEnvelope);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
    }
};

void validatePublicDropUploadRequest(const PublicPocketDropUploadRequest& request);

struct PocketDropUploadResponse {
    std::string ownerUserId;
    std::string dropId;
    std::string dropUploadId;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::vector<PocketKeyEnvelope> keyEnvelopes;
    std::int64_t totalCiphertextBytes = 0;
    WireDate uploadedAt;
    std::optional<WireDate> acceptedAt;
    std::optional<WireDate> deletedAt;
    std::string status;

    bool operator==(const PocketDropUploadResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketDropUploadResponse;
        member("ownerUserId", &Self::ownerUserId, rule::text);
        member("dropId", &Self::dropId, rule::text);
        member("dropUploadId", &Self::dropUploadId, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("keyEnvelopes", &Self::keyEnvelopes, validatePocketKeyEnvelope);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("uploadedAt", &Self::uploadedAt);
        member("acceptedAt", &Self::acceptedAt);
        member("deletedAt", &Self::deletedAt);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PocketDropUploadResponse> validateDropUploadResponse;

} // namespace parvex::pocket
