#include "platform/linux/http/CurlHttp.h"

#include "libs/foundation/Text.h"
#include "platform/linux/http/CurlLibrary.h"

namespace parvex::platform {
namespace {

using Failure = HttpError::Case;
using SteadyClock = std::chrono::steady_clock;

constexpr long maximumRedirects = 16;
constexpr long bufferByteCount = 512L * 1024;
constexpr int pollMilliseconds = 250;

template <class Handle, auto release>
using Owned = std::unique_ptr<Handle, decltype([](Handle* handle) { (curl().*release)(handle); })>;

template <class Handle>
Handle* allocated(Handle* handle) {
    return handle != nullptr ? handle : throw std::bad_alloc();
}

Failure failure(CURLcode code, long redirectCount) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return Failure::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Failure::cannotFindHost;
    case CURLE_COULDNT_CONNECT: return Failure::cannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return Failure::connectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: return Failure::secureConnectionFailed;
    case CURLE_TOO_MANY_REDIRECTS: return Failure::badRedirect;
    case CURLE_URL_MALFORMAT: return redirectCount > 0 ? Failure::badRedirect : Failure::badRequest;
    case CURLE_UNSUPPORTED_PROTOCOL: return redirectCount > 0 ? Failure::badRedirect : Failure::badServerResponse;
    default: return Failure::badServerResponse;
    }
}

bool isLoopback(const Url& url) {
    return url.host == "localhost" || url.host == "127.0.0.1" || url.host == "[::1]";
}

/// One request and its answer.
class Exchange {
public:
    Exchange(const HttpRequest& request, const Http::BodyReceiver& receiver,
             const std::optional<Path>& certificateAuthorities)
        : request_(request), receiver_(receiver) {
        setAddress();
        setMethodAndBody();
        setHeaders();
        if (certificateAuthorities) {
            set(CURLOPT_CAINFO, certificateAuthorities->c_str());
            set(CURLOPT_CAPATH, nullptr);
        }
        set(CURLOPT_NOSIGNAL, 1L);
        // Or else a cancelled request would wait for its name lookup.
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_BUFFERSIZE, bufferByteCount);
        set(CURLOPT_UPLOAD_BUFFERSIZE, bufferByteCount);
        set(CURLOPT_WRITEFUNCTION, &Exchange::didReceive);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Exchange::didReceiveHeader);
        set(CURLOPT_HEADERDATA, this);
    }

    [[nodiscard]] CURL* handle() const { return handle_.get(); }

    /// Throws when the request was cancelled or has been idle for too long.
    void checkPatience() {
        if (request_.cancellation.stop_requested()) {
            throw HttpError(Failure::cancelled);
        }
        const auto moved = info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T) + info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T) +
                           info<long>(CURLINFO_HEADER_SIZE);
        if (std::exchange(movedByteCount_, moved) != moved) {
            lastMovement_ = SteadyClock::now();
        } else if (SteadyClock::now() - lastMovement_ > request_.idleTimeout) {
            throw HttpError(Failure::timedOut);
        }
    }

    [[nodiscard]] HttpHead result(CURLcode code) const {
        if (receiverError_) {
            std::rethrow_exception(receiverError_);
        }
        if (code != CURLE_OK && flow_ != Http::Flow::stop) {
            throw HttpError(failure(code, info<long>(CURLINFO_REDIRECT_COUNT)));
        }
        return head();
    }

private:
    template <class Setting>
    void set(CURLoption option, Setting setting) {
        if (curl().easySetOption(handle(), option, setting) != CURLE_OK) {
            throw HttpError(Failure::badRequest);
        }
    }

    template <class Answer>
    [[nodiscard]] Answer info(CURLINFO question) const {
        Answer answer{};
        curl().easyGetInfo(handle(), question, &answer);
        return answer;
    }

    void setAddress() {
        const Url& url = request_.url;
        if (!url.hasScheme("http") && !url.hasScheme("https")) {
            throw HttpError(Failure::badRequest);
        }
        set(CURLOPT_URL, url.text().c_str());
        set(CURLOPT_PATH_AS_IS, 1L);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, maximumRedirects);
        set(CURLOPT_REDIR_PROTOCOLS_STR, url.hasScheme("https") ? "https" : "http");
        if (isLoopback(url)) {
            set(CURLOPT_PROXY, "");
        }
    }

    void setMethodAndBody() {
        if (request_.method == HTTPMethod::post || request_.method == HTTPMethod::put || !request_.body.empty()) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
            // Given no memory at all, libcurl would read the body from standard input.
            set(CURLOPT_POSTFIELDS, request_.body.empty() ? "" : asText(request_.body).data());
        }
        if (request_.method == HTTPMethod::put || request_.method == HTTPMethod::remove) {
            set(CURLOPT_CUSTOMREQUEST, std::string(rawValue(request_.method)).c_str());
            // The method outlives a redirect, so its body must too.
            set(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        }
    }

    void setHeaders() {
        for (const auto& [name, value] : request_.headers) {
            const std::string line = name + ": " + value;
            if (text::containsAny(line, text::isAsciiControl)) {
                throw HttpError(Failure::badRequest);
            }
            addHeader(line);
        }
        // A name without a value keeps libcurl from adding that header itself.
        for (const std::string name : {"Accept", "Content-Type", "Expect"}) {
            if (!request_.headers.contains(name)) {
                addHeader(name + ":");
            }
        }
        set(CURLOPT_HTTPHEADER, headers_.get());
    }

    void addHeader(const std::string& line) {
        curl_slist* first = allocated(curl().slistAppend(headers_.get(), line.c_str()));
        if (!headers_) {
            headers_.reset(first);
        }
    }

    [[nodiscard]] HttpHead head() const {
        const auto length = info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
        return {.status = static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE)),
                .expectedByteCount = length < 0 ? std::nullopt : std::optional<std::uint64_t>(length)};
    }

    static std::size_t didReceive(char* piece, std::size_t, std::size_t byteCount, void* context) {
        auto& self = *static_cast<Exchange*>(context);
        self.pass(asBytes({piece, byteCount}));
        return self.flow_ == Http::Flow::proceed ? byteCount : CURL_WRITEFUNC_ERROR;
    }

    /// The empty line that ends the final answer's head gives the receiver its empty first piece.
    static std::size_t didReceiveHeader(char* line, std::size_t, std::size_t byteCount, void* context) {
        auto& self = *static_cast<Exchange*>(context);
        const std::string_view text(line, byteCount);
        if (text != "\r\n" && text != "\n") {
            return byteCount;
        }
        const long status = self.info<long>(CURLINFO_RESPONSE_CODE);
        const bool isFollowed = status >= 300 && status <= 399 && self.info<char*>(CURLINFO_REDIRECT_URL) != nullptr;
        if (status >= 200 && !isFollowed) {
            self.pass({});
        }
        return self.flow_ == Http::Flow::proceed ? byteCount : 0;
    }

    void pass(ByteView piece) {
        try {
            flow_ = receiver_(head(), piece);
        } catch (...) {
            receiverError_ = std::current_exception();
            flow_ = Http::Flow::stop;
        }
    }

    const HttpRequest& request_;
    const Http::BodyReceiver& receiver_;
    Owned<curl_slist, &Curl::slistFreeAll> headers_;
    Owned<CURL, &Curl::easyCleanup> handle_{allocated(curl().easyInit())};
    Http::Flow flow_ = Http::Flow::proceed;
    std::exception_ptr receiverError_;
    curl_off_t movedByteCount_ = 0;
    SteadyClock::time_point lastMovement_ = SteadyClock::now();
};

} // namespace

/// Runs one exchange at a time and keeps its connections open for the next.
class CurlHttp::Channel {
public:
    Channel() : multi_(allocated(curl().multiInit())) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() { curl().multiCleanup(multi_); }

    HttpHead stream(const HttpRequest& request, const BodyReceiver& receiver,
                    const std::optional<Path>& certificateAuthorities) {
        Exchange exchange(request, receiver, certificateAuthorities);
        check(curl().multiAddHandle(multi_, exchange.handle()));
        const ScopeExit removal([&] { curl().multiRemoveHandle(multi_, exchange.handle()); });
        const std::stop_callback wakeUp(request.cancellation, [this] { curl().multiWakeup(multi_); });
        while (true) {
            exchange.checkPatience();
            int count = 0;
            check(curl().multiPerform(multi_, &count));
            if (const CURLMsg* done = curl().multiInfoRead(multi_, &count)) {
                return exchange.result(done->data.result);
            }
            check(curl().multiPoll(multi_, nullptr, 0, pollMilliseconds, nullptr));
        }
    }

private:
    static void check(CURLMcode code) {
        if (code != CURLM_OK) {
            throw HttpError(Failure::connectionLost);
        }
    }

    CURLM* multi_;
};

CurlHttp::CurlHttp(std::optional<Path> certificateAuthorities)
    : certificateAuthorities_(std::move(certificateAuthorities)) {}

CurlHttp::~CurlHttp() = default;

HttpHead CurlHttp::stream(const HttpRequest& request, const BodyReceiver& receiver) {
    auto channel = takeChannel();
    const HttpHead head = channel->stream(request, receiver, certificateAuthorities_);
    const std::lock_guard lock(mutex_);
    idleChannels_.push_back(std::move(channel));
    return head;
}

std::unique_ptr<CurlHttp::Channel> CurlHttp::takeChannel() {
    if (loadedCurl() == nullptr) {
        throw HttpError(Failure::cannotConnect);
    }
    const std::lock_guard lock(mutex_);
    if (idleChannels_.empty()) {
        return std::make_unique<Channel>();
    }
    auto channel = std::move(idleChannels_.back());
    idleChannels_.pop_back();
    return channel;
}

} // namespace parvex::platform
