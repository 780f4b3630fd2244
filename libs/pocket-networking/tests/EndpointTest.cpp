#include "libs/foundation/Text.h"
#include "libs/pocket-networking/tests/ClientFixture.h"

namespace parvex::pocket {
namespace {

// Every member of the API with a valid value. Any record can be read from it, since unknown members are ignored.
constexpr std::string_view everyMember = R"({
    "acceptedAt":"2026-01-01T00:00:00Z", "acceptedUploadCount":0, "activeDropRequestCount":0,
    "activeItemCiphertextBytes":0, "activeItemCount":0, "activeShareCiphertextBytes":0, "activeShareCount":0,
    "allowEncryptedPackageDownload":true, "allowPlainDownload":false, "allowUploaderMessage":true, "appBundleId":"a",
    "appVersion":"1", "blobId":"B", "blockIndex":0, "cipherSuite":"SecurePocketV1", "ciphertextBase64":"QUJD",
    "ciphertextBytes":3, "ciphertextSha256":"b5d4045c3f466fa91fe2cc6abe79232a1a57cdf104f7a26e716e0a1e2789df78",
    "clientCreatedAt":"2026-01-01T00:00:00Z", "clientUpdatedAt":"2026-01-01T00:00:00Z",
    "createdAt":"2026-01-01T00:00:00Z", "createdByDeviceId":"D", "deleteAfterFirstDownload":true,
    "deletedAt":"2026-01-01T00:00:00Z", "deviceCount":0, "deviceId":"D", "deviceName":" Desk", "downloadCount":0,
    "downloadLimit":0, "dropAccessToken":"T", "dropId":"R", "dropUploadId":"N", "enabled":true,
    "encryptedLabelForOwnerBlobId":"B",
    "encryptedManifest":{"blobId":"B", "ciphertextBase64":"QUJD", "ciphertextBytes":3,
        "ciphertextSha256":"B5D4045C3F466FA91FE2CC6ABE79232A1A57CDF104F7A26E716E0A1E2789DF78 "},
    "encryptedManifestBlobId":"B", "encryptedPayloadBlobIds":["B"],
    "encryptedPayloads":[{"blobId":"B", "ciphertextBase64":"QUJD", "ciphertextBytes":3}],
    "expiresAt":"2026-01-01T00:00:00Z", "formatVersion":1, "inboxCiphertextBytes":0, "inboxUploadCount":0, "itemId":"I",
    "keyEnvelopes":[{"recipientDeviceId":"D", "keyVersion":0, "wrappedContentKey":"k", "wrappingAlgorithm":"a",
        "senderPublicKey":"k"}],
    "keyVersion":0, "maxUploadBytes":0, "maxUploadCount":0, "ownerUserId":"O", "platform":"p", "publicEncryptionKey":"k",
    "publicSigningKey":"k", "publicUrlBase":"https://host/base/pocket/public/v1/shares/S", "purpose":"P",
    "recipientDeviceId":"D", "recipientPublicEncryptionKeys":[{"deviceId":"D", "keyVersion":0, "publicEncryptionKey":"k"}],
    "recipientPublicKeys":[{"deviceId":"D", "keyVersion":0, "publicEncryptionKey":"k"}], "requireSecureReceive":true,
    "revokedAt":"2026-01-01T00:00:00Z", "senderPublicKey":"k", "serverAccessToken":"T",
    "serverCreatedAt":"2026-01-01T00:00:00Z", "serverTime":"2026-01-01T00:00:00Z",
    "serverUpdatedAt":"2026-01-01T00:00:00Z", "service":"s", "shareId":"S", "shareMode":"m", "sourceItemId":"I",
    "status":"s", "storageProvider":"s", "storedBlobCiphertextBytes":0, "totalCiphertextBytes":6,
    "updatedAt":"2026-01-01T00:00:00Z", "uploadId":"U", "uploadedAt":"2026-01-01T00:00:00Z",
    "url":"https://host/pocket/public/v1/drops/R?t=T", "userId":"O", "wrappedContentKey":"k", "wrappingAlgorithm":"a"})";

/// Becomes whichever request a method takes.
struct AnyRequest {
    template <class Request>
    operator Request() const {
        return coding::decode<Request>(members, wireCoding);
    }

    Value members;
};

/// Values of the member's own type that its rule, if it has one, refuses.
std::vector<Value> faultyValues(const Value& valid) {
    std::vector<Value> faults;
    if (valid.as<std::int64_t>() != nullptr) {
        faults = {-1};
    } else if (const auto* text = valid.as<std::string>(); text != nullptr && !text->ends_with(":00Z")) {
        faults = text->starts_with("https:") ? std::vector<Value>{"https://host/other"}
                                             : std::vector<Value>{" ", "a\u200Bb", std::string(8193, 'a')};
    } else if (const auto* list = valid.as<Value::Array>()) {
        faults.emplace_back(Value::Array(1001, list->front()));
        for (const Value& fault : faultyValues(list->front())) {
            faults.emplace_back(Value::Array{list->front(), fault});
        }
    } else if (const auto* object = valid.as<Value::Object>()) {
        for (const auto& [name, member] : *object) {
            for (const Value& fault : faultyValues(member)) {
                faults.emplace_back(valid).set(name, fault);
            }
        }
    }
    return faults;
}

class EndpointTest : public ClientFixture {
protected:
    struct Endpoint {
        std::string line;
        std::function<Value()> call; ///< gives the answer, encoded again
        std::string sameId = {};
        std::set<std::string> unchecked = {};
    };

    template <auto method>
    std::function<Value()> calling(auto... arguments) {
        return [=, this]() -> Value {
            if constexpr (std::is_void_v<decltype((client.*method)(arguments...))>) {
                (client.*method)(arguments...);
                return {};
            } else {
                return coding::encode((client.*method)(arguments...));
            }
        };
    }

    /// The last argument is made from `request` at the time of the call.
    template <auto method>
    std::function<Value()> sending(auto... arguments) {
        return [=, this] { return coding::encode((client.*method)(arguments..., request)); };
    }

    std::vector<Endpoint> endpoints() {
        const Client::ListPage page{"a&b", 500};
        return {
            {"GET v1/health", calling<&Client::health>(), "", {"service", "storageProvider"}},
            {"GET v1/usage", calling<&Client::getUsage>(), "", {"userId"}},
            {"POST v1/devices", sending<&Client::registerDevice>(), "deviceId"},
            {"GET v1/devices", calling<&Client::listDevices>()},
            {"GET v1/devices/D", calling<&Client::getDevice>("D"), "deviceId"},
            {"DELETE v1/devices/D", calling<&Client::deleteDevice>("D")},
            {"POST v1/devices/D/rotate-key", sending<&Client::rotateDeviceKey>("D"), "deviceId"},
            {"POST v1/devices/D/rename",
             [this] { return coding::encode(client.renameDevice("D", RenamePocketDeviceRequest(request).deviceName)); },
             "deviceId"},
            {"POST v1/items", sending<&Client::createItem>(), "itemId"},
            {"GET v1/items?cursor=a%26b&limit=500", calling<&Client::listItems>(page)},
            {"GET v1/items/I", calling<&Client::getItem>("I"), "itemId"},
            {"GET v1/items/I/key-envelopes", calling<&Client::listItemKeyEnvelopes>("I"), "itemId"},
            {"POST v1/items/I/key-envelopes",
             [this] {
                 return coding::encode(
                     client.replaceItemKeyEnvelopes("I", ReplacePocketItemKeyEnvelopesRequest(request).keyEnvelopes));
             },
             "itemId"},
            {"DELETE v1/items/I", calling<&Client::deleteItem>("I")},
            {"POST v1/uploads", [this] { return coding::encode(*client.createUpload(request).session()); }, "purpose"},
            {"PUT v1/uploads/U/blocks/0", calling<&Client::uploadBlock>("U", 0, asBytes("ABC")), "uploadId"},
            {"POST v1/uploads/U/complete", [this] { return coding::encode(client.completeUpload("U", request)); }},
            {"POST v1/uploads/U/complete", [this] { return coding::encode(client.completeUpload("U")); }},
            {"POST v1/shares", sending<&Client::createShare>(), "shareId"},
            {"GET v1/shares?cursor=a%26b&limit=500", calling<&Client::listShares>(page)},
            {"GET v1/shares/S", calling<&Client::getShare>("S"), "shareId"},
            {"POST v1/shares/S/revoke", calling<&Client::revokeShare>("S")},
            {"POST v1/drop-requests", sending<&Client::createDropRequest>(), "dropAccessToken"},
            {"GET v1/drop-requests?cursor=a%26b&limit=500", calling<&Client::listDropRequests>(page)},
            {"GET v1/drop-requests/R", calling<&Client::getDropRequest>("R"), "dropId"},
            {"POST v1/drop-requests/R/revoke", calling<&Client::revokeDropRequest>("R")},
            {"GET v1/inbox?cursor=a%26b&limit=500", calling<&Client::listInbox>(page)},
            {"POST v1/inbox/N/accept", calling<&Client::acceptInboxUpload>("N"), "dropUploadId"},
            {"DELETE v1/inbox/N", calling<&Client::deleteInboxUpload>("N")},
            {"GET public/v1/shares/S?t=T", calling<&Client::publicShareMetadata>("S", "T"), "shareId"},
            {"GET public/v1/shares/S/content?t=T", calling<&Client::publicShareContent>("S", "T"), "shareId"},
            {"POST public/v1/shares/S/claim?t=T", calling<&Client::claimPublicShare>("S", "T"), "shareId"},
            {"GET public/v1/drops/R?t=T", calling<&Client::publicDropMetadata>("R", "T"), "dropId"},
            {"POST public/v1/drops/R/uploads?t=T", sending<&Client::uploadToPublicDrop>("R", "T"), "dropId"},
        };
    }

    static bool answersWithList(std::string_view line) {
        return line == "GET v1/devices" || line.ends_with("limit=500") || line.ends_with("key-envelopes");
    }

    /// With one member changed, and that many times where the answer is a list.
    void serve(const Endpoint& endpoint, std::string_view name = "other", const Value& value = {},
               std::size_t count = 1) {
        Value record = valid;
        if (endpoint.line == "POST v1/drop-requests") {
            record.set("publicUrlBase", "https://host/pocket/public/v1/drops/R");
        }
        record.set(name, value);
        answer(200, written(answersWithList(endpoint.line) ? Value::Array(count, record) : record));
    }

    static Value::Object membersOf(const Value& answer) {
        const Value& record = answer.as<Value::Array>() != nullptr ? answer.as<Value::Array>()->front() : answer;
        return record.isNull() ? Value::Object() : *record.as<Value::Object>();
    }

    const Value valid = parsed(everyMember);
    AnyRequest request{valid};
};

TEST_F(EndpointTest, EachGoesToItsPathWithTheRightCredentials) {
    for (const Endpoint& endpoint : endpoints()) {
        serve(endpoint);
        endpoint.call();
        const platform::HttpRequest& sent = http.requests.back();
        EXPECT_EQ(fmt::format("{} {}", rawValue(sent.method), sent.url.text()),
                  text::replacingAll(endpoint.line, " ", " https://host/pocket/"));
        std::map<std::string, std::string> headers;
        if (!text::contains(endpoint.line, "public")) {
            headers["Authorization"] = "Bearer token";
        }
        if (!sent.body.empty()) {
            headers["Content-Type"] = "application/json";
        }
        EXPECT_EQ(sent.headers, headers) << endpoint.line;
    }
}

TEST_F(EndpointTest, EveryTextCountAndListOfAnAnswerIsChecked) {
    for (const Endpoint& endpoint : endpoints()) {
        SCOPED_TRACE(endpoint.line);
        serve(endpoint);
        for (const auto& [name, member] : membersOf(endpoint.call())) {
            for (const Value& fault : faultyValues(member)) {
                serve(endpoint, name, fault);
                EXPECT_NE(isInvalid(endpoint.call), endpoint.unchecked.contains(name)) << name;
            }
        }
        if (!endpoint.sameId.empty()) {
            serve(endpoint, endpoint.sameId, text::lowercased(*valid.find(endpoint.sameId)->as<std::string>()));
            EXPECT_TRUE(isInvalid(endpoint.call));
        }
        if (answersWithList(endpoint.line)) {
            serve(endpoint, "other", {}, 1001);
            EXPECT_TRUE(isInvalid(endpoint.call));
        }
    }
}

TEST_F(EndpointTest, EveryTextCountAndListOfARequestIsCheckedBeforeSending) {
    for (const Endpoint& endpoint : endpoints()) {
        request.members = valid;
        serve(endpoint);
        endpoint.call();
        const platform::HttpRequest sent = http.requests.back();
        // A block's body is made by the client itself.
        if (sent.body.empty() || sent.method == platform::HTTPMethod::put) {
            continue;
        }
        for (const auto& [name, member] : membersOf(json::parse(sent.body))) {
            for (const Value& fault : faultyValues(member)) {
                request.members = valid;
                request.members.set(name, fault);
                EXPECT_TRUE(isRefusedUnsent(endpoint.call)) << endpoint.line << " " << name;
            }
        }
    }
}

TEST_F(EndpointTest, TheLimitsThemselvesPassAndAbsentMembersAreLeftOut) {
    answer(200, written(valid));
    client.rotateDeviceKey("D", {.publicEncryptionKey = std::string(8192, 'k')});
    EXPECT_EQ(asText(http.requests.back().body),
              fmt::format(R"({{"publicEncryptionKey":"{}","keyVersion":0}})", std::string(8192, 'k')));
    request.members.set("encryptedPayloadBlobIds", Value::Array(1000, "B"));
    client.createShare(request);
    request.members.set("cipherSuite", "securePocketV1");
    EXPECT_TRUE(isRefusedUnsent([&] { client.createShare(request); }));

    Value device = valid;
    device.set("deviceId", "e\u0301");
    answer(200, written(device));
    EXPECT_EQ(client.getDevice("\u00E9").deviceId, "e\u0301");
}

TEST_F(EndpointTest, ADropUploadEitherNamesOrCarriesItsCiphertext) {
    answer(200, written(valid));
    PublicPocketDropUploadRequest upload = request;
    const auto send = [&] { client.uploadToPublicDrop("R", "T", upload); };
    upload.encryptedManifestCiphertextBase64 = "QUJD";
    EXPECT_TRUE(isRefusedUnsent(send));
    upload.encryptedManifestBlobId.reset();
    EXPECT_FALSE(isInvalid(send));
    upload.encryptedPayloadBlobIds.reset();
    EXPECT_TRUE(isRefusedUnsent(send));
    upload.encryptedPayloadCiphertextsBase64 = {"QQ==", "QUI="};
    EXPECT_FALSE(isInvalid(send));
    upload.totalCiphertextBytes = 5;
    EXPECT_TRUE(isRefusedUnsent(send));
}

TEST_F(EndpointTest, ReturnedAddressesMustNameWhatWasCreated) {
    CreatePocketShareResponse share = request;
    for (const char* ending : {"/extra", "?", "#"}) {
        share.publicUrlBase = Url::parse(std::string("https://host/pocket/public/v1/shares/S") + ending).value();
        EXPECT_TRUE(isInvalid([&] { validateCreatePocketShareResponse(share); })) << ending;
    }
    CreatePocketDropRequestResponse drop = request;
    const auto validate = [&] { validateCreatePocketDropRequestResponse(drop); };
    drop.publicUrlBase = Url::parse("https://host/pocket/public/v1/drops/R");
    drop.serverAccessToken.reset();
    EXPECT_TRUE(isInvalid(validate));
    drop.publicUrlBase.reset();
    EXPECT_FALSE(isInvalid(validate));
    drop.url.fragment = "k=" + std::string(43, 'A');
    EXPECT_TRUE(isInvalid(validate));
}

} // namespace
} // namespace parvex::pocket
