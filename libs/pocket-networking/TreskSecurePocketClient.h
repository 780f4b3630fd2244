#pragma once

#include "libs/pocket-networking/TreskSecurePocketClientError.h"
#include "libs/pocket-networking/WireAccount.h"
#include "libs/pocket-networking/WireDrops.h"
#include "libs/pocket-networking/WireItems.h"
#include "libs/pocket-networking/WireShares.h"
#include "libs/pocket-networking/WireUploads.h"
#include "platform/api/Http.h"

namespace parvex::pocket {

class TreskAuthProvider : public Interface {
public:
    /// The whole value of the header. Asked anew for each authenticated request, on that request's thread.
    [[nodiscard]] virtual std::string authorizationHeaderValue() const = 0;
};

class StaticTreskAuthProvider final : public TreskAuthProvider {
public:
    explicit StaticTreskAuthProvider(std::string bearerToken) : bearerToken_(std::move(bearerToken)) {}

    [[nodiscard]] std::string authorizationHeaderValue() const override {
        return std::string(bearerPrefix) + bearerToken_;
    }

private:
    std::string bearerToken_;
};

/// The REST client of a Tresk server. It trusts neither side: a request that breaks a rule is not sent, and an answer
/// that does is not returned. Nothing is retried.
///
/// Calls block, and any number of background threads may make them at once. They throw
/// `TreskSecurePocketClientError`, `HttpError`, `CodingError` and whatever the auth provider throws.
class TreskSecurePocketClient {
public:
    static constexpr std::int64_t defaultMaximumSuccessResponseBodyBytes = 134'217'728;
    /// The most ciphertext in one request, inline or as a block.
    static constexpr std::int64_t maximumBlockBytes = 1'048'576;

    struct ListPage {
        std::optional<std::string> cursor;
        std::optional<std::int64_t> limit;
    };

    /// A maximum that is not between 1 and the default stands for the default.
    TreskSecurePocketClient(Url baseURL, std::unique_ptr<TreskAuthProvider> authProvider, platform::Http& http,
                            std::stop_token cancellation = {},
                            std::int64_t maximumSuccessResponseBodyBytes = defaultMaximumSuccessResponseBodyBytes);

    [[nodiscard]] std::int64_t maximumSuccessResponseBodyBytes() const { return maximumSuccessResponseBodyBytes_; }

    SecurePocketHealthResponse health() const;
    PocketUsageResponse getUsage() const;

    PocketDeviceResponse registerDevice(const RegisterPocketDeviceRequest& request) const;
    std::vector<PocketDeviceResponse> listDevices() const;
    PocketDeviceResponse getDevice(std::string_view deviceId) const;
    void deleteDevice(std::string_view deviceId) const;
    PocketDeviceResponse rotateDeviceKey(std::string_view deviceId, const RotatePocketDeviceKeyRequest& request) const;
    PocketDeviceResponse renameDevice(std::string_view deviceId, std::string deviceName) const;

    PocketItemResponse createItem(const CreatePocketItemRequest& request) const;
    std::vector<PocketItemResponse> listItems(const ListPage& page = {}) const;
    PocketItemResponse getItem(std::string_view itemId) const;
    std::vector<PocketItemKeyEnvelopeResponse> listItemKeyEnvelopes(std::string_view itemId) const;
    std::vector<PocketItemKeyEnvelopeResponse>
    replaceItemKeyEnvelopes(std::string_view itemId, std::vector<PocketItemKeyEnvelopeRequest> keyEnvelopes) const;
    void deleteItem(std::string_view itemId) const;

    /// Inline up to the limit, and above it block by block. A session that fails is left to the server.
    PocketBlobResponse uploadCiphertext(const std::string& purpose, ByteView ciphertext, std::optional<Date> expiresAt,
                                        std::int64_t inlineUploadLimit = maximumBlockBytes,
                                        std::int64_t blockSize = maximumBlockBytes) const;
    PocketUploadCreateResponse createUpload(const CreatePocketUploadRequest& request) const;
    PocketUploadBlockResponse uploadBlock(std::string_view uploadId, std::int64_t blockIndex, ByteView block) const;
    PocketBlobResponse completeUpload(std::string_view uploadId, const CompletePocketUploadRequest& request) const;
    /// Sends no body.
    PocketBlobResponse completeUpload(std::string_view uploadId) const;

    CreatePocketShareResponse createShare(const CreatePocketShareRequest& request) const;
    std::vector<PocketShareResponse> listShares(const ListPage& page = {}) const;
    PocketShareResponse getShare(std::string_view shareId) const;
    void revokeShare(std::string_view shareId) const;

    CreatePocketDropRequestResponse createDropRequest(const CreatePocketDropRequest& request) const;
    std::vector<PocketDropRequestResponse> listDropRequests(const ListPage& page = {}) const;
    PocketDropRequestResponse getDropRequest(std::string_view dropId) const;
    void revokeDropRequest(std::string_view dropId) const;

    std::vector<PocketDropUploadResponse> listInbox(const ListPage& page = {}) const;
    PocketDropUploadResponse acceptInboxUpload(std::string_view dropUploadId) const;
    void deleteInboxUpload(std::string_view dropUploadId) const;

    // These carry the access token of the share or drop, and never ask the auth provider.
    PublicPocketShareMetadataResponse publicShareMetadata(std::string_view shareId, std::string_view accessToken) const;
    PublicPocketShareContentResponse publicShareContent(std::string_view shareId, std::string_view accessToken) const;
    PublicPocketShareMetadataResponse claimPublicShare(std::string_view shareId, std::string_view accessToken) const;
    PublicPocketDropMetadataResponse publicDropMetadata(std::string_view dropId, std::string_view accessToken) const;
    PocketDropUploadResponse uploadToPublicDrop(std::string_view dropId, std::string_view accessToken,
                                                const PublicPocketDropUploadRequest& request) const;

private:
    struct Call;

    template <class Answer>
    [[nodiscard]] Answer sendRequest(Call call) const;
    void sendRequestWithoutResponse(Call call) const;
    /// The body of a successful answer.
    [[nodiscard]] Bytes exchange(Call call) const;
    [[nodiscard]] platform::HttpRequest makeRequest(Call call) const;

    Url baseURL_;
    std::unique_ptr<TreskAuthProvider> authProvider_;
    platform::Http& http_;
    std::stop_token cancellation_;
    std::int64_t maximumSuccessResponseBodyBytes_;
};

} // namespace parvex::pocket
