#pragma once

#include "libs/pocket-networking/Wire.h"

/// Shares, which make stored ciphertext available to whoever holds their access token.
namespace parvex::pocket {

struct CreatePocketShareRequest {
    std::optional<std::string> sourceItemId;
    std::string shareMode;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::int64_t totalCiphertextBytes = 0;
    std::optional<WireDate> expiresAt;
    std::optional<std::int64_t> downloadLimit;
    bool requireSecureReceive = false;
    bool allowEncryptedPackageDownload = false;
    bool allowPlainDownload = false;
    bool deleteAfterFirstDownload = false;

    bool operator==(const CreatePocketShareRequest&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketShareRequest;
        member("sourceItemId", &Self::sourceItemId, rule::text);
        member("shareMode", &Self::shareMode, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("expiresAt", &Self::expiresAt);
        member("downloadLimit", &Self::downloadLimit, rule::notNegative);
        member("requireSecureReceive", &Self::requireSecureReceive);
        member("allowEncryptedPackageDownload", &Self::allowEncryptedPackageDownload);
        member("allowPlainDownload", &Self::allowPlainDownload);
        member("deleteAfterFirstDownload", &Self::deleteAfterFirstDownload);
    }
};

inline constexpr MemberRules<CreatePocketShareRequest> validateCreatePocketShareRequest;

struct CreatePocketShareResponse {
    std::string shareId;
    std::string serverAccessToken;
    Url publicUrlBase;
    WireDate expiresAt;
    std::string status;

    bool operator==(const CreatePocketShareResponse&) const = default;

    static void members(auto& member) {
        using Self = CreatePocketShareResponse;
        member("shareId", &Self::shareId, rule::text);
        member("serverAccessToken", &Self::serverAccessToken, rule::text);
        member("publicUrlBase", &Self::publicUrlBase, rule::serverURL);
        member("expiresAt", &Self::expiresAt);
        member("status", &Self::status, rule::text);
    }
};

/// Also ties the address, from which the link is made, to this share.
void validateCreatePocketShareResponse(const CreatePocketShareResponse& share);

/// The owner's view of a share.
struct PocketShareResponse {
    std::string ownerUserId;
    std::string shareId;
    std::optional<std::string> sourceItemId;
    std::string shareMode;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::int64_t totalCiphertextBytes = 0;
    WireDate createdAt;
    WireDate expiresAt;
    std::optional<WireDate> revokedAt;
    std::optional<std::int64_t> downloadLimit;
    std::int64_t downloadCount = 0;
    bool requireSecureReceive = false;
    bool allowEncryptedPackageDownload = false;
    bool allowPlainDownload = false;
    bool deleteAfterFirstDownload = false;
    std::string status;

    bool operator==(const PocketShareResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketShareResponse;
        member("ownerUserId", &Self::ownerUserId, rule::text);
        member("shareId", &Self::shareId, rule::text);
        member("sourceItemId", &Self::sourceItemId, rule::text);
        member("shareMode", &Self::shareMode, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("createdAt", &Self::createdAt);
        member("expiresAt", &Self::expiresAt);
        member("revokedAt", &Self::revokedAt);
        member("downloadLimit", &Self::downloadLimit, rule::notNegative);
        member("downloadCount", &Self::downloadCount, rule::notNegative);
        member("requireSecureReceive", &Self::requireSecureReceive);
        member("allowEncryptedPackageDownload", &Self::allowEncryptedPackageDownload);
        member("allowPlainDownload", &Self::allowPlainDownload);
        member("deleteAfterFirstDownload", &Self::deleteAfterFirstDownload);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PocketShareResponse> validatePocketShareResponse;

/// The receiver's view of a share.
struct PublicPocketShareMetadataResponse {
    std::string shareId;
    std::string shareMode;
    std::string cipherSuite;
    std::int64_t formatVersion = 0;
    std::string encryptedManifestBlobId;
    std::vector<std::string> encryptedPayloadBlobIds;
    std::int64_t totalCiphertextBytes = 0;
    WireDate expiresAt;
    std::optional<std::int64_t> downloadLimit;
    std::int64_t downloadCount = 0;
    bool requireSecureReceive = false;
    bool allowEncryptedPackageDownload = false;
    bool allowPlainDownload = false;
    bool deleteAfterFirstDownload = false;
    std::string status;

    bool operator==(const PublicPocketShareMetadataResponse&) const = default;

    static void members(auto& member) {
        using Self = PublicPocketShareMetadataResponse;
        member("shareId", &Self::shareId, rule::text);
        member("shareMode", &Self::shareMode, rule::text);
        member("cipherSuite", &Self::cipherSuite, rule::cipherSuite);
        member("formatVersion", &Self::formatVersion, rule::formatVersion);
        member("encryptedManifestBlobId", &Self::encryptedManifestBlobId, rule::text);
        member("encryptedPayloadBlobIds", &Self::encryptedPayloadBlobIds, rule::text);
        member("totalCiphertextBytes", &Self::totalCiphertextBytes, rule::notNegative);
        member("expiresAt", &Self::expiresAt);
        member("downloadLimit", &Self::downloadLimit, rule::notNegative);
        member("downloadCount", &Self::downloadCount, rule::notNegative);
        member("requireSecureReceive", &Self::requireSecureReceive);
        member("allowEncryptedPackageDownload", &Self::allowEncryptedPackageDownload);
        member("allowPlainDownload", &Self::allowPlainDownload);
        member("deleteAfterFirstDownload", &Self::deleteAfterFirstDownload);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PublicPocketShareMetadataResponse> validatePublicPocketShareMetadataResponse;

struct PocketCiphertextBlobContent {
    std::string blobId;
    std::string ciphertextBase64;
    std::int64_t ciphertextBytes = 0;
    std::optional<std::string> ciphertextSha256;

    bool operator==(const PocketCiphertextBlobContent&) const = default;

    static void members(auto& member) {
        using Self = PocketCiphertextBlobContent;
        member("blobId", &Self::blobId, rule::text);
        member("ciphertextBase64", &Self::ciphertextBase64);
        member("ciphertextBytes", &Self::ciphertextBytes, rule::notNegative);
        member("ciphertextSha256", &Self::ciphertextSha256, rule::text);
    }
};

/// Also holds the ciphertext to the length and the digest that the server claims for it.
void validatePocketCiphertextBlobContent(const PocketCiphertextBlobContent& blob);

struct PublicPocketShareContentResponse {
    std::string shareId;
    PocketCiphertextBlobContent encryptedManifest;
    std::vector<PocketCiphertextBlobContent> encryptedPayloads;
    std::int64_t downloadCount = 0;
    std::string status;

    bool operator==(const PublicPocketShareContentResponse&) const = default;

    static void members(auto& member) {
        using Self = PublicPocketShareContentResponse;
        member("shareId", &Self::shareId);
        member("encryptedManifest", &Self::encryptedManifest, validatePocketCiphertextBlobContent);
        member("encryptedPayloads", &Self::encryptedPayloads, validatePocketCiphertextBlobContent);
        member("downloadCount", &Self::downloadCount, rule::notNegative);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PublicPocketShareContentResponse> validatePublicShareContent;

} // namespace parvex::pocket
