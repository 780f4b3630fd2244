#pragma once

#include "libs/pocket-networking/Wire.h"

/// The server's records of encrypted items, and their content keys wrapped for each device.
namespace parvex::pocket {

struct CreatePocketItemRequest {
    std::optional<std::string> itemId;
    std::string createdByDeviceId;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::int64_t totalCiphertextBytes = 0;
    std::optional<WireDate> clientCreatedAt;
    std::optional<WireDate> clientUpdatedAt;

    bool operator==(const CreatePocketItemRequest&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketItemRequest;
        member("itemId", &Self::itemId, rule::text);
        member("createdByDeviceId", &Self::createdByDeviceId, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("clientCreatedAt", &Self::clientCreatedAt);
        member("clientUpdatedAt", &Self::clientUpdatedAt);
    }
};

inline constexpr MemberRules<CreatePocketItemRequest> validateCreatePocketItemRequest;

struct PocketItemResponse {
    std::string userId;
    std::string itemId;
    std::string createdByDeviceId;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::int64_t totalCiphertextBytes = 0;
    WireDate clientCreatedAt;
    WireDate clientUpdatedAt;
    WireDate serverCreatedAt;
    WireDate serverUpdatedAt;
    std::optional<WireDate> deletedAt;
    std::string status;

    bool operator==(const PocketItemResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketItemResponse;
        member("userId", &Self::userId, rule::text);
        member("itemId", &Self::itemId, rule::text);
        member("createdByDeviceId", &Self::createdByDeviceId, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("clientCreatedAt", &Self::clientCreatedAt);
        member("clientUpdatedAt", &Self::clientUpdatedAt);
        member("serverCreatedAt", &Self::serverCreatedAt);
        member("serverUpdatedAt", &Self::serverUpdatedAt);
        member("deletedAt", &Self::deletedAt);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PocketItemResponse> validatePocketItemResponse;

struct PocketItemKeyEnvelopeRequest {
    std::string recipientDeviceId;
    std::int64_t keyVersion = 0;
    std::optional<std::string> wrappingAlgorithm;
    std::optional<std::string> senderPublicKey;
    std::string wrappedContentKey;

    bool operator==(const PocketItemKeyEnvelopeRequest&) const = default;

    static void members(auto& member) {
        using Self = PocketItemKeyEnvelopeRequest;
        member("recipientDeviceId", &Self::recipientDeviceId, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("wrappingAlgorithm", &Self::wrappingAlgorithm, rule::text);
        member("senderPublicKey", &Self::senderPublicKey, rule::text);
        member("wrappedContentKey", &Self::wrappedContentKey, rule::text);
    }
};

inline constexpr MemberRules<PocketItemKeyEnvelopeRequest> validatePocketItemKeyEnvelopeRequest;

struct ReplacePocketItemKeyEnvelopesRequest {
    std::vector<PocketItemKeyEnvelopeRequest> keyEnvelopes;

    bool operator==(const ReplacePocketItemKeyEnvelopesRequest&) const = default;

    static void members(auto& member) {
        using Self = ReplacePocketItemKeyEnvelopesRequest;
        member("keyEnvelopes", &Self::keyEnvelopes, validatePocketItemKeyEnvelopeRequest);
    }
};

struct PocketItemKeyEnvelopeResponse {
    std::string itemId;
    std::string recipientDeviceId;
    std::int64_t keyVersion = 0;
    std::string wrappingAlgorithm;
    std::optional<std::string> senderPublicKey;
    std::string wrappedContentKey;

    bool operator==(const PocketItemKeyEnvelopeResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketItemKeyEnvelopeResponse;
        member("itemId", &Self::itemId, rule::text);
        member("recipientDeviceId", &Self::recipientDeviceId, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("wrappingAlgorithm", &Self::wrappingAlgorithm, rule::text);
        member("senderPublicKey", &Self::senderPublicKey, rule::text);
        member("wrappedContentKey", &Self::wrappedContentKey, rule::text);
    }
};

inline constexpr MemberRules<PocketItemKeyEnvelopeResponse> validatePocketItemKeyEnvelopeResponse;

} // namespace parvex::pocket
