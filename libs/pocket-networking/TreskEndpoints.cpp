#include "libs/pocket-networking/TreskCall.h"

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using Method = platform::HTTPMethod;
using Client = TreskSecurePocketClient;
using Device = PocketDeviceResponse;
using Item = PocketItemResponse;
using Envelopes = std::vector<PocketItemKeyEnvelopeResponse>;
using Share = PocketShareResponse;
using ShareMetadata = PublicPocketShareMetadataResponse;
using Drop = PocketDropRequestResponse;
using DropUpload = PocketDropUploadResponse;

constexpr const char* devices = "pocket/v1/devices";
constexpr const char* items = "pocket/v1/items";
constexpr const char* shares = "pocket/v1/shares";
constexpr const char* dropRequests = "pocket/v1/drop-requests";
constexpr const char* inbox = "pocket/v1/inbox";
constexpr const char* publicShares = "pocket/public/v1/shares";
constexpr const char* publicDrops = "pocket/public/v1/drops";

std::string path(std::string_view collection, std::string_view identifier, std::string_view suffix = {}) {
    return fmt::format("{}/{}{}", collection, encodePathSegment(identifier), suffix);
}

/// The answer, or the list of them, once it has passed.
template <class Answer>
Answer checked(Answer answer, const auto& validator) {
    applyRule(validator, answer);
    return answer;
}

/// The validator, and the rule that the answer is about what was asked for.
template <class Record>
auto withSameId(const MemberRules<Record>& validator, std::string Record::* field, std::string_view identifier) {
    return [=](const Record& answer) {
        validator(answer);
        requireSameText(answer.*field, identifier);
    };
}

auto isDevice(std::string_view deviceId) {
    return withSameId(validatePocketDeviceResponse, &Device::deviceId, deviceId);
}

auto isEnvelopeOf(std::string_view itemId) {
    return withSameId(validatePocketItemKeyEnvelopeResponse, &PocketItemKeyEnvelopeResponse::itemId, itemId);
}

auto isMetadataOf(std::string_view shareId) {
    return withSameId(validatePublicPocketShareMetadataResponse, &ShareMetadata::shareId, shareId);
}

} // namespace

SecurePocketHealthResponse Client::health() const {
    return sendRequest<SecurePocketHealthResponse>({Method::get, "pocket/v1/health"});
}

PocketUsageResponse Client::getUsage() const {
    return checked(sendRequest<PocketUsageResponse>({Method::get, "pocket/v1/usage"}), validatePocketUsageResponse);
}

Device Client::registerDevice(const RegisterPocketDeviceRequest& request) const {
    validateRegisterPocketDeviceRequest(request);
    return checked(sendRequest<Device>(Call{Method::post, devices}.sending(request)), isDevice(request.deviceId));
}

std::vector<Device> Client::listDevices() const {
    return checked(sendRequest<std::vector<Device>>({Method::get, devices}), validatePocketDeviceResponse);
}

Device Client::getDevice(std::string_view deviceId) const {
    return checked(sendRequest<Device>({Method::get, path(devices, deviceId)}), isDevice(deviceId));
}

void Client::deleteDevice(std::string_view deviceId) const {
    sendRequestWithoutResponse({Method::remove, path(devices, deviceId)});
}

Device Client::rotateDeviceKey(std::string_view deviceId, const RotatePocketDeviceKeyRequest& request) const {
    validateRotatePocketDeviceKeyRequest(request);
    return checked(sendRequest<Device>(Call{Method::post, path(devices, deviceId, "/rotate-key")}.sending(request)),
                   isDevice(deviceId));
}

Device Client::renameDevice(std::string_view deviceId, std::string deviceName) const {
    const RenamePocketDeviceRequest request{std::move(deviceName)};
    validateMembers(request);
    return checked(sendRequest<Device>(Call{Method::post, path(devices, deviceId, "/rename")}.sending(request)),
                   isDevice(deviceId));
}

Item Client::createItem(const CreatePocketItemRequest& request) const {
    validateCreatePocketItemRequest(request);
    Item item = checked(sendRequest<Item>(Call{Method::post, items}.sending(request)), validatePocketItemResponse);
    if (request.itemId) {
        requireSameText(item.itemId, *request.itemId);
    }
    return item;
}

std::vector<Item> Client::listItems(const ListPage& page) const {
    return checked(sendRequest<std::vector<Item>>(Call::list(items, page)), validatePocketItemResponse);
}

Item Client::getItem(std::string_view itemId) const {
    return checked(sendRequest<Item>({Method::get, path(items, itemId)}),
                   withSameId(validatePocketItemResponse, &Item::itemId, itemId));
}

Envelopes Client::listItemKeyEnvelopes(std::string_view itemId) const {
    return checked(sendRequest<Envelopes>({Method::get, path(items, itemId, "/key-envelopes")}), isEnvelopeOf(itemId));
}

Envelopes Client::replaceItemKeyEnvelopes(std::string_view itemId,
                                          std::vector<PocketItemKeyEnvelopeRequest> keyEnvelopes) const {
    const ReplacePocketItemKeyEnvelopesRequest request{std::move(keyEnvelopes)};
    validateMembers(request);
    return checked(sendRequest<Envelopes>(Call{Method::post, path(items, itemId, "/key-envelopes")}.sending(request)),
                   isEnvelopeOf(itemId));
}

void Client::deleteItem(std::string_view itemId) const {
    sendRequestWithoutResponse({Method::remove, path(items, itemId)});
}

CreatePocketShareResponse Client::createShare(const CreatePocketShareRequest& request) const {
    validateCreatePocketShareRequest(request);
    return checked(sendRequest<CreatePocketShareResponse>(Call{Method::post, shares}.sending(request)),
                   validateCreatePocketShareResponse);
}

std::vector<Share> Client::listShares(const ListPage& page) const {
    return checked(sendRequest<std::vector<Share>>(Call::list(shares, page)), validatePocketShareResponse);
}

Share Client::getShare(std::string_view shareId) const {
    return checked(sendRequest<Share>({Method::get, path(shares, shareId)}),
                   withSameId(validatePocketShareResponse, &Share::shareId, shareId));
}

void Client::revokeShare(std::string_view shareId) const {
    sendRequestWithoutResponse({Method::post, path(shares, shareId, "/revoke")});
}

CreatePocketDropRequestResponse Client::createDropRequest(const CreatePocketDropRequest& request) const {
    validateCreateDropRequest(request);
    return checked(sendRequest<CreatePocketDropRequestResponse>(Call{Method::post, dropRequests}.sending(request)),
                   validateCreatePocketDropRequestResponse);
}

std::vector<Drop> Client::listDropRequests(const ListPage& page) const {
    return checked(sendRequest<std::vector<Drop>>(Call::list(dropRequests, page)), validateDropRequestResponse);
}

Drop Client::getDropRequest(std::string_view dropId) const {
    return checked(sendRequest<Drop>({Method::get, path(dropRequests, dropId)}),
                   withSameId(validateDropRequestResponse, &Drop::dropId, dropId));
}

void Client::revokeDropRequest(std::string_view dropId) const {
    sendRequestWithoutResponse({Method::post, path(dropRequests, dropId, "/revoke")});
}

std::vector<DropUpload> Client::listInbox(const ListPage& page) const {
    return checked(sendRequest<std::vector<DropUpload>>(Call::list(inbox, page)), validateDropUploadResponse);
}

DropUpload Client::acceptInboxUpload(std::string_view dropUploadId) const {
    return checked(sendRequest<DropUpload>({Method::post, path(inbox, dropUploadId, "/accept")}),
                   withSameId(validateDropUploadResponse, &DropUpload::dropUploadId, dropUploadId));
}

void Client::deleteInboxUpload(std::string_view dropUploadId) const {
    sendRequestWithoutResponse({Method::remove, path(inbox, dropUploadId)});
}

ShareMetadata Client::publicShareMetadata(std::string_view shareId, std::string_view accessToken) const {
    Call call = Call{Method::get, path(publicShares, shareId)}.withPublicAccess(shareId, accessToken);
    return checked(sendRequest<ShareMetadata>(std::move(call)), isMetadataOf(shareId));
}

PublicPocketShareContentResponse Client::publicShareContent(std::string_view shareId,
                                                            std::string_view accessToken) const {
    using Content = PublicPocketShareContentResponse;
    Call call = Call{Method::get, path(publicShares, shareId, "/content")}.withPublicAccess(shareId, accessToken);
    return checked(sendRequest<Content>(std::move(call)),
                   withSameId(validatePublicShareContent, &Content::shareId, shareId));
}

ShareMetadata Client::claimPublicShare(std::string_view shareId, std::string_view accessToken) const {
    Call call = Call{Method::post, path(publicShares, shareId, "/claim")}.withPublicAccess(shareId, accessToken);
    return checked(sendRequest<ShareMetadata>(std::move(call)), isMetadataOf(shareId));
}

PublicPocketDropMetadataResponse Client::publicDropMetadata(std::string_view dropId,
                                                            std::string_view accessToken) const {
    using Metadata = PublicPocketDropMetadataResponse;
    Call call = Call{Method::get, path(publicDrops, dropId)}.withPublicAccess(dropId, accessToken);
    return checked(sendRequest<Metadata>(std::move(call)),
                   withSameId(validatePublicDropMetadata, &Metadata::dropId, dropId));
}

DropUpload Client::uploadToPublicDrop(std::string_view dropId, std::string_view accessToken,
                                      const PublicPocketDropUploadRequest& request) const {
    Call call = Call{Method::post, path(publicDrops, dropId, "/uploads")}.withPublicAccess(dropId, accessToken);
    validatePublicDropUploadRequest(request);
    return checked(sendRequest<DropUpload>(std::move(call).sending(request)),
                   withSameId(validateDropUploadResponse, &DropUpload::dropId, dropId));
}

} // namespace parvex::pocket
