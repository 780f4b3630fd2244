#include "tests/tresk-server/TreskServer.h"

#include "libs/crypto/Sha256.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"

namespace parvex::test {
namespace {

using Object = Value::Object;

/// For what is sent without an expiry. This server lets nothing expire.
constexpr const char* distantFuture = "9999-12-31T00:00:00Z";

class Refusal : public Error {
public:
    Refusal(int status, std::string code, const std::string& message)
        : Error(message), status(status), code(std::move(code)) {}

    int status;
    std::string code;
};

void expect(bool condition, const std::string& message) {
    if (!condition) {
        throw Refusal(400, "bad_request", message);
    }
}

template <class Type = std::string>
const Type& field(const Value& object, const std::string& name) {
    const Value* member = object.find(name);
    expect(member != nullptr && member->as<Type>() != nullptr, name + " is missing or of the wrong type");
    return *member->as<Type>();
}

Value fieldOr(const Value& object, std::string_view name, const Value& fallback) {
    const Value* member = object.find(name);
    return member != nullptr ? *member : fallback;
}

auto& stored(auto& records, const std::string& identifier, const std::string& noun) {
    const auto found = records.find(identifier);
    if (found == records.end()) {
        throw Refusal(404, "not_found", noun + " not found");
    }
    return found->second;
}

Bytes carriedCiphertext(const Value& request) {
    auto bytes = base64::decode(field(request, "ciphertextBase64"));
    expect(bytes && std::ssize(*bytes) == field<std::int64_t>(request, "ciphertextBytes"), "Bad ciphertext");
    return std::move(*bytes);
}

Value describeUpload(const std::string& blobId, const Value& request, const char* status) {
    return Object{
        {"blobId", blobId},
        {"purpose", field(request, "purpose")},
        {"ciphertextBytes", field<std::int64_t>(request, "ciphertextBytes")},
        {"ciphertextSha256", fieldOr(request, "ciphertextSha256", {})},
        {"expiresAt", fieldOr(request, "expiresAt", distantFuture)},
        {"status", status},
    };
}

std::vector<std::string> blobIdentifiers(const Value& share) {
    auto identifiers = coding::decode<std::vector<std::string>>(fieldOr(share, "encryptedPayloadBlobIds", {}));
    identifiers.insert(identifiers.begin(), field(share, "encryptedManifestBlobId"));
    return identifiers;
}

Value errorBody(std::string_view code, std::string_view message) {
    return Object{{"error", Object{{"code", code}, {"message", message}, {"retryable", false}}}};
}

} // namespace

TreskServer::TreskServer(std::string token, int port)
    : token_(std::move(token)), listener_(std::bind_front(&TreskServer::serve, this), {.port = port}) {}

void TreskServer::intercept(Interceptor interceptor) {
    const std::lock_guard lock(mutex_);
    interceptor_ = std::move(interceptor);
}

void TreskServer::serve(const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    Value answer;
    try {
        answer = route(request);
        response.status = 200;
    } catch (const Refusal& refusal) {
        answer = errorBody(refusal.code, refusal.what());
        response.status = refusal.status;
    } catch (const CodingError& error) {
        answer = errorBody("bad_request", error.debugDescription);
        response.status = 400;
    }
    response.body = asText(json::write(answer, {.escapesSlashes = false}));
    response.set_header("Content-Type", "application/json");
    if (interceptor_) {
        interceptor_(request, response);
    }
}

Value TreskServer::route(const httplib::Request& request) {
    const std::string line = request.method + " " + request.path;
    std::smatch match;
    const auto is = [&](std::string_view method, std::string_view path) {
        return std::regex_match(line, match, std::regex(fmt::format("{} {}/pocket/{}", method, basePath, path)));
    };
    if (is("GET", "public/v1/shares/([^/]+)/content")) {
        return shareContent(match[1], request.get_param_value("t"));
    }
    if (request.get_header_value("Authorization") != "Bearer " + token_) {
        throw Refusal(401, "unauthorized", "The token is not valid");
    }
    if (is("POST", "v1/uploads")) {
        return createUpload(json::parse(asBytes(request.body)));
    }
    if (is("PUT", "v1/uploads/([^/]+)/blocks/([0-9]+)")) {
        return addBlock(match[1], text::parseInteger(match.str(2)).value_or(-1), json::parse(asBytes(request.body)));
    }
    if (is("POST", "v1/uploads/([^/]+)/complete")) {
        return completeUpload(match[1]);
    }
    if (is("POST", "v1/shares")) {
        return createShare(json::parse(asBytes(request.body)));
    }
    throw Refusal(404, "not_found", "Endpoint not found");
}

Value TreskServer::createUpload(const Value& request) {
    const std::string identifier = Uuid::random().text();
    Upload& upload = uploads_[identifier] = {.request = request};
    if (request.find("ciphertextBase64") != nullptr) {
        upload.ciphertext = carriedCiphertext(request);
        return completeUpload(identifier);
    }
    Value session = describeUpload(identifier, request, "Pending");
    session.set("uploadId", identifier);
    return session;
}

Value TreskServer::addBlock(const std::string& uploadId, std::int64_t index, const Value& request) {
    Upload& upload = stored(uploads_, uploadId, "Upload");
    expect(index == upload.blockCount, "Block out of order");
    const Bytes block = carriedCiphertext(request);
    append(upload.ciphertext, block);
    ++upload.blockCount;
    return Object{
        {"uploadId", uploadId}, {"blockIndex", index}, {"ciphertextBytes", block.size()}, {"status", "Stored"}};
}

Value TreskServer::completeUpload(const std::string& uploadId) {
    const Upload upload = std::move(stored(uploads_, uploadId, "Upload"));
    uploads_.erase(uploadId);
    const Value digest = crypto::sha256Hex(upload.ciphertext);
    expect(std::ssize(upload.ciphertext) == field<std::int64_t>(upload.request, "ciphertextBytes") &&
               fieldOr(upload.request, "ciphertextSha256", digest) == digest,
           "The ciphertext is not the one announced");
    Value& blob = blobs_[uploadId] =
        Object{{"blobId", uploadId}, {"ciphertextBytes", upload.ciphertext.size()}, {"ciphertextSha256", digest}};
    blob.set("ciphertextBase64", base64::encode(upload.ciphertext));
    return describeUpload(uploadId, upload.request, "Stored");
}

Value TreskServer::createShare(const Value& request) {
    std::int64_t total = 0;
    for (const std::string& blobId : blobIdentifiers(request)) {
        total += field<std::int64_t>(stored(blobs_, blobId, "Blob"), "ciphertextBytes");
    }
    expect(total == field<std::int64_t>(request, "totalCiphertextBytes"), "The total is not that of the blobs");
    const std::string shareId = Uuid::random().text();
    const Share& share = shares_[shareId] = {.request = request, .accessToken = hexEncoded(crypto::randomBytes(16))};
    return Object{
        {"shareId", shareId},
        {"serverAccessToken", share.accessToken},
        {"publicUrlBase", baseURL().text() + "/pocket/public/v1/shares/" + shareId},
        {"expiresAt", fieldOr(request, "expiresAt", distantFuture)},
        {"status", "Active"},
    };
}

Value TreskServer::shareContent(const std::string& shareId, std::string_view accessToken) {
    Share& share = stored(shares_, shareId, "Share");
    if (accessToken != share.accessToken) {
        throw Refusal(404, "not_found", "Share not found");
    }
    if (fieldOr(share.request, "downloadLimit", {}) == Value(share.downloadCount)) {
        throw Refusal(410, "share_consumed", "This link has already been used");
    }
    const bool deletes = field<bool>(share.request, "deleteAfterFirstDownload");
    Value::Array blobs;
    for (const std::string& blobId : blobIdentifiers(share.request)) {
        Value& blob = stored(blobs_, blobId, "Blob");
        blobs.push_back(deletes ? std::move(blobs_.extract(blobId).mapped()) : Value(blob));
    }
    Value content = Object{{"shareId", shareId}, {"downloadCount", ++share.downloadCount}, {"status", "Active"}};
    content.set("encryptedManifest", std::move(blobs.front()));
    blobs.erase(blobs.begin());
    content.set("encryptedPayloads", std::move(blobs));
    return content;
}

} // namespace parvex::test
