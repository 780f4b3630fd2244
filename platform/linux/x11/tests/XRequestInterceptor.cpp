#include "platform/linux/x11/tests/XRequestInterceptor.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace parvex::platform {
namespace {

constexpr int firstDisplayTried = 4000;
constexpr int displaysTried = 1000;

sockaddr_un addressOf(const std::string& path, bool isAbstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, and is what xcb tries first.
    std::memcpy(address.sun_path + (isAbstract ? 1 : 0), path.data(), path.size());
    return address;
}

socklen_t lengthOf(const std::string& path, bool isAbstract) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (isAbstract ? 1 : 0));
}

bool sendAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(descriptor, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::uint32_t number32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

std::uint16_t number16(const std::string& bytes, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

std::size_t padded(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

} // namespace

XRequestInterceptor::XRequestInterceptor(const std::string& serverDisplay)
    : serverPath_("/tmp/.X11-unix/X" + serverDisplay.substr(serverDisplay.find(':') + 1)) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int number = firstDisplayTried; number < firstDisplayTried + displaysTried && display_.empty(); ++number) {
        const std::string path = fmt::format("/tmp/.X11-unix/X{}", number);
        const sockaddr_un address = addressOf(path, true);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), lengthOf(path, true)) == 0) {
            display_ = fmt::format(":{}", number);
        }
    }
    if (display_.empty() || listen(listener_, 1) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        throw std::runtime_error("No display is free for the interceptor");
    }
    thread_ = std::thread([this] { relay(); });
}

XRequestInterceptor::~XRequestInterceptor() {
    const char stop = 0;
    (void)write(stop_[1], &stop, 1);
    thread_.join();
    for (const int descriptor : {listener_, client_, server_, stop_[0], stop_[1]}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void XRequestInterceptor::holdBack(std::uint8_t opcode, std::uint32_t window, std::function<void()> meanwhile) {
    const std::lock_guard lock(mutex_);
    opcode_ = opcode;
    window_ = window;
    meanwhile_ = std::move(meanwhile);
}

void XRequestInterceptor::relay() {
    std::array<pollfd, 2> waiting{pollfd{listener_, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
    if (poll(waiting.data(), waiting.size(), -1) <= 0 || (waiting[1].revents & POLLIN) != 0) {
        return;
    }
    client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    server_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(serverPath_, false);
    if (client_ < 0 ||
        connect(server_, reinterpret_cast<const sockaddr*>(&address), lengthOf(serverPath_, false)) != 0) {
        return;
    }
    std::array<char, 65536> buffer{};
    for (;;) {
        std::array<pollfd, 3> ends{pollfd{client_, POLLIN, 0}, pollfd{server_, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
        if (poll(ends.data(), ends.size(), -1) <= 0 || ends[2].revents != 0) {
            return;
        }
        if (ends[1].revents != 0) {
            const ssize_t received = recv(server_, buffer.data(), buffer.size(), 0);
            if (received <= 0 || !sendAll(client_, buffer.data(), static_cast<std::size_t>(received))) {
                return;
            }
        }
        if (ends[0].revents != 0) {
            const ssize_t received = recv(client_, buffer.data(), buffer.size(), 0);
            if (received <= 0) {
                return;
            }
            pending_.append(buffer.data(), static_cast<std::size_t>(received));
            if (!forwardRequests()) {
                return;
            }
        }
    }
}

bool XRequestInterceptor::forwardRequests() {
    // The client speaks in this machine's byte order, as xcb does.
    constexpr std::size_t setupHeader = 12;
    if (!isSetUp_) {
        if (pending_.size() < setupHeader) {
            return true;
        }
        const std::size_t size = setupHeader + padded(number16(pending_, 6)) + padded(number16(pending_, 8));
        if (pending_.size() < size) {
            return true;
        }
        isSetUp_ = true;
        if (!sendAll(server_, pending_.data(), size)) {
            return false;
        }
        pending_.erase(0, size);
    }
    for (;;) {
        if (pending_.size() < 4) {
            return true;
        }
        std::size_t size = std::size_t{number16(pending_, 2)} * 4;
        if (size == 0) {
            if (pending_.size() < 8) {
                return true;
            }
            size = std::size_t{number32(pending_, 4)} * 4;
        }
        if (pending_.size() < size) {
            return true;
        }
        std::function<void()> meanwhile;
        {
            const std::lock_guard lock(mutex_);
            if (meanwhile_ && static_cast<std::uint8_t>(pending_[0]) == opcode_ && size >= 8 &&
                number32(pending_, 4) == window_) {
                meanwhile = std::exchange(meanwhile_, nullptr);
            }
        }
        if (meanwhile) {
            meanwhile();
        }
        if (!sendAll(server_, pending_.data(), size)) {
            return false;
        }
        pending_.erase(0, size);
        if (meanwhile) {
            hasHeldBack_ = true;
        }
    }
}

} // namespace parvex::platform
