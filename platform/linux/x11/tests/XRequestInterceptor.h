#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace parvex::platform {

/// Stands between one client and an X server on this machine, and passes on all that either sends. The first request
/// of a kind about a window waits until something has been done meanwhile: so a test reaches, at no particular time,
/// the moment between two of the client's requests.
class XRequestInterceptor {
public:
    /// `serverDisplay` is the server's, such as ":5".
    explicit XRequestInterceptor(const std::string& serverDisplay);
    ~XRequestInterceptor();

    XRequestInterceptor(const XRequestInterceptor&) = delete;
    XRequestInterceptor& operator=(const XRequestInterceptor&) = delete;

    /// The display through which a client reaches the server.
    [[nodiscard]] const std::string& display() const { return display_; }

    /// `meanwhile` runs on the interceptor's thread, before the server sees the request, and that request after it.
    void holdBack(std::uint8_t opcode, std::uint32_t window, std::function<void()> meanwhile);
    /// Whether such a request has come and gone on to the server.
    [[nodiscard]] bool hasHeldBack() const { return hasHeldBack_; }

private:
    void relay();
    /// Passes on what the client has sent, whole requests at a time once the connection is set up.
    bool forwardRequests();

    std::string serverPath_;
    std::string display_;
    int listener_ = -1;
    int client_ = -1;
    int server_ = -1;
    int stop_[2] = {-1, -1};
    std::string pending_;
    bool isSetUp_ = false;
    std::mutex mutex_;
    std::uint8_t opcode_ = 0;
    std::uint32_t window_ = 0;
    std::function<void()> meanwhile_;
    std::atomic<bool> hasHeldBack_ = false;
    std::thread thread_;
};

} // namespace parvex::platform
