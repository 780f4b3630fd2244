#pragma once

#include "platform/api/Http.h"

#include <mutex>

namespace parvex::platform {

/// HTTP through libcurl. It keeps no cookies and no cache, and follows the proxy variables of the environment.
class CurlHttp final : public Http {
public:
    /// With a file of certificates, it trusts those in place of the system's.
    explicit CurlHttp(std::optional<Path> certificateAuthorities = std::nullopt);
    ~CurlHttp() override;

    HttpHead stream(const HttpRequest& request, const BodyReceiver& receiver) override;

private:
    class Channel;

    [[nodiscard]] std::unique_ptr<Channel> takeChannel();

    const std::optional<Path> certificateAuthorities_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Channel>> idleChannels_;
};

} // namespace parvex::platform
