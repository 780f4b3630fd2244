#include "platform/linux/http/CurlHttp.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/http/LoopbackServer.h"

#include <future>

#include <gmock/gmock.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace parvex::platform {
namespace {

using httplib::Request;
using httplib::Response;
using testing::ElementsAre;
using Failure = HttpError::Case;

constexpr HttpBodyLimits limits{.success = 1000, .failure = 10};

std::optional<Failure> failureOf(Http& http, const HttpRequest& request) {
    try {
        std::ignore = http.fetch(request, limits);
        return std::nullopt;
    } catch (const HttpError& error) {
        return error.kind;
    }
}

void writeSelfSignedCertificate(const Path& certificateFile, const Path& keyFile) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, asBytes("127.0.0.1").data(), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    using Output = std::unique_ptr<BIO, decltype(&BIO_free)>;
    PEM_write_bio_X509(Output(BIO_new_file(certificateFile.c_str(), "w"), BIO_free).get(), certificate.get());
    PEM_write_bio_PrivateKey(Output(BIO_new_file(keyFile.c_str(), "w"), BIO_free).get(), key.get(), nullptr, nullptr, 0,
                             nullptr, nullptr);
}

TEST(CurlHttp, SendsExactlyWhatItIsGivenOverOneConnection) {
    std::vector<std::string> seen;
    std::set<int> ports;
    const test::LoopbackServer server([&](const Request& request, Response& response) {
        std::string line = request.method + " " + request.target + " " + request.body;
        for (const auto& [name, value] : request.headers) {
            line += name.starts_with("REMOTE_") || name.starts_with("LOCAL_") ? "" : " " + name;
        }
        seen.push_back(line);
        ports.insert(request.remote_port);
        response.body = "answer";
    });
    CurlHttp http;

    EXPECT_EQ(http.fetch({.url = server.url("/a/../b%2Fc?t=1#key")}, limits).body, toBytes("answer"));
    std::ignore = http.fetch({.method = HTTPMethod::post, .url = server.url("/")}, limits);
    std::ignore = http.fetch({HTTPMethod::put, server.url("/"), {{"Content-Type", "a/b"}}, toBytes("body")}, limits);
    std::ignore = http.fetch({.method = HTTPMethod::remove, .url = server.url("/")}, limits);

    EXPECT_THAT(seen, ElementsAre("GET /a/../b%2Fc?t=1  Host", "POST /  Content-Length Host",
                                  "PUT / body Content-Length Content-Type Host", "DELETE /  Host"));
    EXPECT_EQ(ports.size(), 1);
    EXPECT_EQ(failureOf(http, {.url = server.url("/"), .headers = {{"A", "b\r\nC: d"}}}), Failure::badRequest);
    EXPECT_EQ(failureOf(http, {.url = Url::fromPath("/etc/passwd")}), Failure::badRequest);
}

TEST(CurlHttp, RedirectsKeepTheSchemeAndLeaveTheTokenBehind) {
    const test::LoopbackServer other([](const Request& request, Response& response) {
        response.body = "token: " + request.get_header_value("Authorization");
    });
    const test::LoopbackServer server([](const Request& request, Response& response) {
        response.set_redirect(request.has_param("to") ? request.get_param_value("to") : "/");
    });
    CurlHttp http;
    const auto redirectedTo = [&](const std::string& target) {
        return HttpRequest{.url = server.url("/?to=" + target), .headers = {{"Authorization", "Bearer secret"}}};
    };

    EXPECT_EQ(http.fetch(redirectedTo(other.url("/").text()), limits).body, toBytes("token: "));
    for (const char* target : {"file:///etc/passwd", "https://127.0.0.1:1/", "/"}) {
        EXPECT_EQ(failureOf(http, redirectedTo(target)), Failure::badRedirect) << target;
    }
}

TEST(CurlHttp, ASilentServerEndsInATimeOutOrByCancellation) {
    std::promise<void> release;
    std::stop_source stop;
    const test::LoopbackServer server([&, released = release.get_future().share()](const Request& request, Response&) {
        if (request.path == "/cancel") {
            stop.request_stop();
        }
        released.wait();
    });
    CurlHttp http;

    EXPECT_EQ(failureOf(http, {.url = server.url("/"), .idleTimeout = 10ms}), Failure::timedOut);
    EXPECT_EQ(failureOf(http, {.url = server.url("/cancel"), .cancellation = stop.get_token()}), Failure::cancelled);
    release.set_value();
}

TEST(CurlHttp, AnAnswerThatAnnouncesMoreThanItsLimitIsRefusedBeforeItsBody) {
    std::promise<void> release;
    const test::LoopbackServer server(
        [released = release.get_future().share()](const Request& request, Response& response) {
            response.status = request.path == "/failure" ? 500 : 200;
            response.set_content_provider(limits.success + 1, "text/plain",
                                          [released](std::size_t, std::size_t, httplib::DataSink&) {
                                              released.wait();
                                              return false;
                                          });
        });
    // Whatever happens, the server's handlers return before it is taken down.
    const ScopeExit releasing([&] { release.set_value(); });
    CurlHttp http;

    for (const auto& [path, status] : {std::pair{"/", 200}, {"/failure", 500}}) {
        const HttpResponse response = http.fetch({.url = server.url(path)}, limits);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.expectedByteCount, limits.success + 1);
        EXPECT_FALSE(response.body);
    }
}

TEST(CurlHttp, WhatTheReceiverThrowsReachesTheCaller) {
    const test::LoopbackServer server([](const Request&, Response& response) { response.body = "answer"; });
    const auto receiver = [](const HttpHead& head, ByteView) -> Http::Flow {
        EXPECT_EQ(head.expectedByteCount, 6);
        throw std::length_error("disk full");
    };
    EXPECT_THROW(CurlHttp().stream({.url = server.url("/")}, receiver), std::length_error);
}

TEST(CurlHttp, VerifiesTheCertificateAndItsName) {
    const test::TemporaryFolder folder;
    const Path certificate = folder.path() / "certificate.pem";
    const Path key = folder.path() / "key.pem";
    writeSelfSignedCertificate(certificate, key);
    const test::LoopbackServer server([](const Request&, Response&) {}, {.certificate = certificate, .key = key});
    CurlHttp trusting(certificate);
    CurlHttp ordinary;
    Url otherName = server.url("/");
    otherName.host = "localhost";

    EXPECT_EQ(failureOf(trusting, {.url = server.url("/")}), std::nullopt);
    EXPECT_EQ(failureOf(trusting, {.url = otherName}), Failure::secureConnectionFailed);
    EXPECT_EQ(failureOf(ordinary, {.url = server.url("/")}), Failure::secureConnectionFailed);
}

} // namespace
} // namespace parvex::platform
