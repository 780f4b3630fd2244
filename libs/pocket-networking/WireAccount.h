#pragma once

#include "libs/pocket-networking/Wire.h"

/// The service's health, an account's usage, and the devices that have registered their keys with it.
namespace parvex::pocket {

struct SecurePocketHealthResponse {
    std::string service;
    bool enabled = false;
    std::string storageProvider;
    WireDate serverTime;

    bool operator==(const SecurePocketHealthResponse&) const = default;

    static void members(auto& member) {
        using Self = SecurePocketHealthResponse;
        member("service", &Self::service);
        member("enabled", &Self::enabled);
        member("storageProvider", &Self::storageProvider);
        member("serverTime", &Self::serverTime);
    }
};

struct PocketUsageResponse {
    std::string userId;
    std::int64_t deviceCount = 0;
    std::int64_t activeItemCount = 0;
    std::int64_t activeItemCiphertextBytes = 0;
    std::int64_t activeShareCount = 0;
    std::int64_t activeShareCiphertextBytes = 0;
    std::int64_t activeDropRequestCount = 0;
    std::int64_t inboxUploadCount = 0;
    std::int64_t inboxCiphertextBytes = 0;
    std::int64_t storedBlobCiphertextBytes = 0;

    bool operator==(const PocketUsageResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketUsageResponse;
        member("userId", &Self::userId);
        member("deviceCount", &Self::deviceCount, rule::notNegative);
        member("activeItemCount", &Self::activeItemCount, rule::notNegative);
        member("activeItemCiphertextBytes", &Self::activeItemCiphertextBytes, rule::notNegative);
        member("activeShareCount", &Self::activeShareCount, rule::notNegative);
        member("activeShareCiphertextBytes", &Self::activeShareCiphertextBytes, rule::notNegative);
        member("activeDropRequestCount", &Self::activeDropRequestCount, rule::notNegative);
        member("inboxUploadCount", &Self::inboxUploadCount, rule::notNegative);
        member("inboxCiphertextBytes", &Self::inboxCiphertextBytes, rule::notNegative);
        member("storedBlobCiphertextBytes", &Self::storedBlobCiphertextBytes, rule::notNegative);
    }
};

inline constexpr MemberRules<PocketUsageResponse> validatePocketUsageResponse;

struct RegisterPocketDeviceRequest {
    std::string deviceId;
    std::string deviceName;
    std::string platform;
    std::string appBundleId;
    std::string appVersion;
    std::string publicEncryptionKey;
    std::optional<std::string> publicSigningKey;
    std::int64_t keyVersion = 0;
    std::optional<WireDate> clientCreatedAt;

    bool operator==(const RegisterPocketDeviceRequest&) const = default;

    static void members(auto& member) {
        using Self = RegisterPocketDeviceRequest;
        member("deviceId", &Self::deviceId, rule::text);
        member("deviceName", &Self::deviceName, rule::text);
        member("platform", &Self::platform, rule::text);
        member("appBundleId", &Self::appBundleId, rule::text);
        member("appVersion", &Self::appVersion, rule::text);
        member("publicEncryptionKey", &Self::publicEncryptionKey, rule::text);
        member("publicSigningKey", &Self::publicSigningKey, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("clientCreatedAt", &Self::clientCreatedAt);
    }
};

inline constexpr MemberRules<RegisterPocketDeviceRequest> validateRegisterPocketDeviceRequest;

struct PocketDeviceResponse {
    std::string userId;
    std::string deviceId;
    std::string deviceName;
    std::string platform;
    std::string appBundleId;
    std::string appVersion;
    std::string publicEncryptionKey;
    std::optional<std::string> publicSigningKey;
    std::int64_t keyVersion = 0;
    WireDate createdAt;
    WireDate updatedAt;
    std::optional<WireDate> revokedAt;
    std::string status;

    bool operator==(const PocketDeviceResponse&) const = default;

    static void members(auto& member) {
        using Self = PocketDeviceResponse;
        member("userId", &Self::userId, rule::text);
        member("deviceId", &Self::deviceId, rule::text);
        member("deviceName", &Self::deviceName, rule::text);
        member("platform", &Self::platform, rule::text);
        member("appBundleId", &Self::appBundleId, rule::text);
        member("appVersion", &Self::appVersion, rule::text);
        member("publicEncryptionKey", &Self::publicEncryptionKey, rule::text);
        member("publicSigningKey", &Self::publicSigningKey, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
        member("createdAt", &Self::createdAt);
        member("updatedAt", &Self::updatedAt);
        member("revokedAt", &Self::revokedAt);
        member("status", &Self::status, rule::text);
    }
};

inline constexpr MemberRules<PocketDeviceResponse> validatePocketDeviceResponse;

struct RenamePocketDeviceRequest {
    std::string deviceName;

    bool operator==(const RenamePocketDeviceRequest&) const = default;

    static void members(auto& member) {
        using Self = RenamePocketDeviceRequest;
        member("deviceName", &Self::deviceName, rule::text);
    }
};

struct RotatePocketDeviceKeyRequest {
    std::string publicEncryptionKey;
    std::optional<std::string> publicSigningKey;
    std::int64_t keyVersion = 0;

    bool operator==(const RotatePocketDeviceKeyRequest&) const = default;

    static void members(auto& member) {
        using Self = RotatePocketDeviceKeyRequest;
        member("publicEncryptionKey", &Self::publicEncryptionKey, rule::text);
        member("publicSigningKey", &Self::publicSigningKey, rule::text);
        member("keyVersion", &Self::keyVersion, rule::notNegative);
    }
};

inline constexpr MemberRules<RotatePocketDeviceKeyRequest> validateRotatePocketDeviceKeyRequest;

} // namespace parvex::pocket
