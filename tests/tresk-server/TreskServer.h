#pragma once

#include "libs/foundation/Value.h"
#include "tests/support/http/LoopbackServer.h"

namespace parvex::test {

/// As much of a Tresk server as a Secure Link needs, in memory and on loopback: uploads, shares, and their download.
/// It shares no record with the client, so a misspelt member on either side shows.
class TreskServer {
public:
    /// Sees each request and the answer about to be sent, one at a time, and may change the answer.
    using Interceptor = std::function<void(const httplib::Request&, httplib::Response&)>;

    static constexpr std::string_view basePath = "/tresk";

    explicit TreskServer(std::string token, int port = 0);

    [[nodiscard]] Url baseURL() const { return listener_.url(basePath); }
    void intercept(Interceptor interceptor);

private:
    struct Upload {
        Value request;
        std::int64_t blockCount = 0;
        Bytes ciphertext;
    };

    struct Share {
        Value request;
        std::string accessToken;
        std::int64_t downloadCount = 0;
    };

    void serve(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] Value route(const httplib::Request& request);
    [[nodiscard]] Value createUpload(const Value& request);
    [[nodiscard]] Value addBlock(const std::string& uploadId, std::int64_t index, const Value& request);
    [[nodiscard]] Value completeUpload(const std::string& uploadId);
    [[nodiscard]] Value createShare(const Value& request);
    [[nodiscard]] Value shareContent(const std::string& shareId, std::string_view accessToken);

    const std::string token_;
    std::mutex mutex_;
    Interceptor interceptor_;
    std::map<std::string, Upload> uploads_;
    std::map<std::string, Value> blobs_; ///< as they are downloaded
    std::map<std::string, Share> shares_;
    LoopbackServer listener_;
};

} // namespace parvex::test
