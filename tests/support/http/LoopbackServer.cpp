#include "tests/support/http/LoopbackServer.h"

namespace parvex::test {
namespace {

constexpr const char* loopback = "127.0.0.1";
constexpr std::size_t requestsPerConnection = 10'000;
/// The library's five seconds are too few for a client on a busy machine.
constexpr std::chrono::minutes patience{2};

} // namespace

LoopbackServer::LoopbackServer(const httplib::Server::Handler& handler, const LoopbackOptions& options) {
    const bool isSecure = !options.certificate.empty();
    server_ = isSecure ? std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.key.c_str())
                       : std::make_unique<httplib::Server>();
    server_->Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler);
    server_->set_keep_alive_max_count(requestsPerConnection).set_tcp_nodelay(true);
    server_->set_read_timeout(patience).set_write_timeout(patience);
    int port = options.port;
    if (port == 0) {
        port = server_->bind_to_any_port(loopback);
    } else if (!server_->bind_to_port(loopback, port)) {
        port = -1;
    }
    if (port < 0) {
        throw std::runtime_error("The server cannot listen on loopback.");
    }
    origin_ = fmt::format("{}://{}:{}", isSecure ? "https" : "http", loopback, port);
    listener_ = std::jthread([this] { server_->listen_after_bind(); });
    // A stop that came before this would be lost.
    while (!server_->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    server_->stop();
}

Url LoopbackServer::url(std::string_view target) const {
    return Url::parse(origin_ + std::string(target)).value();
}

} // namespace parvex::test
