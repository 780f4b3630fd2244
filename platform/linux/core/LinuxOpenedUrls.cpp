#include "platform/linux/core/LinuxOpenedUrls.h"

#include "libs/foundation/Json.h"
#include "platform/linux/core/DesktopFolders.h"
#include "platform/linux/core/SocketChannel.h"

namespace parvex::platform {

LinuxOpenedUrls::LinuxOpenedUrls(RunLoop& loop, const FileSystem& files, Path runtimeFolder,
                                 std::string bundleIdentifier, SystemLog& log)
    : loop_(loop),
      files_(files),
      runtimeFolder_(std::move(runtimeFolder)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      logger_(log, bundleIdentifier_, "opened-urls") {}

Subscription LinuxOpenedUrls::receive(Handler handler) {
    auto subscription = std::make_shared<Subscription>(received_.subscribe(std::move(handler)));
    if (!isReceiving_.exchange(true)) {
        listen();
    }
    return Subscription(lifetime_.guard([this, subscription] {
        subscription->reset();
        if (!received_.hasSubscribers()) {
            isReceiving_ = false;
            server_.reset();
        }
    }));
}

bool LinuxOpenedUrls::deliver(std::string_view bundleIdentifier, const std::vector<Url>& urls) {
    // Through the socket, the main thread would wait for its own answer.
    if (bundleIdentifier == bundleIdentifier_ && isReceiving_) {
        announce(urls);
        return true;
    }
    try {
        channel::request(socketPath(bundleIdentifier), json::encode(urls));
        return true;
    } catch (const Error&) {
        return false;
    }
}

Path LinuxOpenedUrls::socketPath(std::string_view bundleIdentifier) const {
    return runtimeFolder_ / (percentEncoded(bundleIdentifier) + ".socket");
}

void LinuxOpenedUrls::listen() {
    const auto take = [this](const channel::Peer&, ByteView request, const channel::Reply& reply) {
        // A sender that has given up tries another way, and its URLs must not be opened twice.
        if (auto urls = json::tryDecode<std::vector<Url>>(request); urls && reply({})) {
            announce(*std::move(urls));
        }
    };
    try {
        files_.createFolders(runtimeFolder_, privateFolderPermissions);
        server_ = channel::serve(loop_, files_, socketPath(bundleIdentifier_), {}, take);
    } catch (const Error& error) {
        logger_.error("cannot receive opened URLs error={}", Private{error.what()});
    }
}

void LinuxOpenedUrls::announce(std::vector<Url> urls) {
    if (!urls.empty()) {
        loop_.post(lifetime_.guard([this, urls = std::move(urls)] { received_.emit(urls); }));
    }
}

} // namespace parvex::platform
