#include "libs/crypto/Sha256.h"
#include "libs/pocket-networking/tests/ClientFixture.h"

namespace parvex::pocket {
namespace {

using testing::ElementsAre;

class PipelineTest : public ClientFixture {
protected:
    ClientError failure(int status, std::string body) {
        answer(status, std::move(body));
        return test::thrown<ClientError>([&] { client.deleteItem("I"); });
    }

    /// A server that answers every step of an upload truthfully, until `tamper` has been at the answer.
    void serveUpload(const std::function<void(Value& answer, std::size_t step)>& tamper = [](Value&, std::size_t) {}) {
        http.requests.clear();
        http.server = [=, this](const platform::HttpRequest& request) {
            const std::size_t step = http.requests.size() - 1;
            Value body = json::parse(request.body);
            if (body.find("ciphertextBase64") == nullptr || request.method == platform::HTTPMethod::put) {
                body.set("uploadId", "U");
            }
            body.set("blockIndex", static_cast<int>(step) - 1);
            body.set("blobId", "B");
            body.set("purpose", "P");
            body.set("expiresAt", "2026-12-10T19:40:47Z");
            body.set("status", "Stored");
            tamper(body, step);
            return platform::SimulatedHttp::Answer{200, written(body)};
        };
    }

    std::vector<std::int64_t> blockSizes(std::size_t byteCount, std::int64_t inlineLimit, std::int64_t blockSize) {
        serveUpload();
        EXPECT_EQ(client.uploadCiphertext("P", Bytes(byteCount, 7), {}, inlineLimit, blockSize).blobId, "B");
        std::vector<std::int64_t> sizes;
        for (const platform::HttpRequest& request : http.requests) {
            if (request.method == platform::HTTPMethod::put) {
                sizes.push_back(json::decode<UploadPocketBlockRequest>(request.body).ciphertextBytes);
            }
        }
        return sizes;
    }
};

TEST_F(PipelineTest, KeepsTheBasePathAndEachIdentifierInOneSegment) {
    answer(204, "");
    for (const char* base : {"https://host/api", "https://host/api/"}) {
        makeClient(base).deleteItem("a b/\u00E9@%?~:+.");
        EXPECT_EQ(http.requests.back().url.text(), "https://host/api/pocket/v1/items/a%20b%2F%C3%A9%40%25%3F~:+.");
    }
    makeClient("HTTP://host/").deleteItem(std::string(512, 'a'));
    for (const std::string& identifier : std::vector<std::string>{".", "..", " ", "a\nb", std::string(513, 'a')}) {
        EXPECT_TRUE(isRefusedUnsent([&] { client.deleteItem(identifier); })) << identifier;
    }
}

TEST_F(PipelineTest, SendsNothingWithABadBaseTokenOrQuery) {
    for (const char* base : {"ftp://host", "https://", "https://user@host", "https://host?", "https://host#a"}) {
        EXPECT_TRUE(isRefusedUnsent([&] { makeClient(base).health(); })) << base;
    }
    for (const std::string& token : std::vector<std::string>{"", " a", "a b", "a\r\nB:c", std::string(8186, 'a')}) {
        EXPECT_TRUE(isRefusedUnsent([&] { makeClient("https://host", token).health(); })) << token;
    }
    for (const Client::ListPage& page : {Client::ListPage{{}, -1}, {{}, 501}, {std::string(2049, 'a'), {}}}) {
        EXPECT_TRUE(isRefusedUnsent([&] { client.listItems(page); }));
    }
    EXPECT_TRUE(isRefusedUnsent([&] { client.claimPublicShare("S", std::string(2049, 'a')); }));
    EXPECT_TRUE(isValidAuthorizationHeaderValue("bEARER a"));
    EXPECT_FALSE(isValidAuthorizationHeaderValue("Basic abc"));
}

TEST_F(PipelineTest, BoundsASuccessBody) {
    for (const std::int64_t maximum : {0, -1, 200'000'000}) {
        EXPECT_EQ(makeClient("https://host", "token", maximum).maximumSuccessResponseBodyBytes(), 134'217'728);
    }
    const Client bounded = makeClient("https://host", "token", 2);
    http.pieceSize = 1;
    answer(299, "[]");
    EXPECT_TRUE(bounded.listDevices().empty());
    answer(200, "[] ");
    EXPECT_TRUE(isInvalid([&] { bounded.listDevices(); }));
    EXPECT_TRUE(isInvalid([&] { bounded.deleteItem("I"); }));
    answer(204, "");
    EXPECT_THROW(bounded.listDevices(), CodingError);
}

TEST_F(PipelineTest, ReportsTheServersErrorWhenItIsUsable) {
    const auto body = [](std::string_view more) {
        return fmt::format(R"({{"error":{{"code":"gone","message":"It is gone"{}}}}})", more);
    };
    for (const char* flag : {"true", "1", R"(" YES\n")", R"("1")"}) {
        EXPECT_STREQ(failure(404, body(std::string(R"(,"retryable":)") + flag)).what(),
                     "Secure Pocket request failed with gone (HTTP 404): It is gone. It may be retried.");
    }
    for (const char* flag : {"false", "2", "1.0", R"("no")", "null", "[]"}) {
        EXPECT_FALSE(failure(404, body(std::string(R"(,"retryable":)") + flag)).error.retryable) << flag;
    }
    std::string largest = body("");
    largest.resize(65'536, ' ');
    EXPECT_EQ(failure(300, largest), ClientError::pocketError(300, {"gone", "It is gone", false}));
    for (const std::string& unusable : std::vector<std::string>{
             largest + " ", "", "<html>", R"({"error":{"code":" ","message":"a"}})", R"({"error":{"code":"a"}})"}) {
        EXPECT_EQ(failure(199, unusable), ClientError::httpStatus(199));
    }
}

TEST_F(PipelineTest, ReadsDatesWithOrWithoutAFraction) {
    EXPECT_EQ(decodeISO8601Date("2026-12-10T19:40:47.5+02:00"), decodeISO8601Date("2026-12-10T17:40:47Z") + 500ms);
    EXPECT_EQ(test::thrown<CodingError>([] { return decodeISO8601Date("2026-12-10"); }).debugDescription,
              "Expected an ISO-8601 date string from Tresk.");
}

TEST_F(PipelineTest, UploadsInlineOrInBoundedBlocks) {
    constexpr std::int64_t mebibyte = 1 << 20;
    EXPECT_THAT(blockSizes(1000, 1000, 10), ElementsAre());
    EXPECT_THAT(blockSizes(1001, 1000, 4096), ElementsAre(1001));
    EXPECT_THAT(blockSizes(mebibyte + 1, 2 * mebibyte, 2 * mebibyte), ElementsAre(mebibyte, 1));
    EXPECT_THAT(blockSizes(2, 0, -5), ElementsAre(1, 1));
    EXPECT_THAT(blockSizes(0, -1, 1), ElementsAre());
    EXPECT_EQ(http.requests.size(), 2);

    EXPECT_TRUE(isRefusedUnsent([&] { client.uploadCiphertext("P", {}, {}); }));
    EXPECT_TRUE(isRefusedUnsent([&] { client.uploadBlock("U", -1, Bytes(1)); }));
    EXPECT_TRUE(isRefusedUnsent([&] { client.uploadBlock("U", 0, {}); }));
    EXPECT_TRUE(isRefusedUnsent([&] { client.uploadBlock("U", 0, Bytes(mebibyte + 1)); }));
    EXPECT_TRUE(isRefusedUnsent([&] { client.createUpload({"P", "QUJD", 3, crypto::sha256Hex(asBytes("ABD"))}); }));
}

TEST_F(PipelineTest, TheFirstWrongAnswerEndsAnUpload) {
    struct Fault {
        std::size_t step; ///< the session, two blocks, the completion
        const char* member;
        Value value;
    };
    const std::vector<Fault> faults{
        {0, "uploadId", {}},       {0, "purpose", "Q"},  {0, "ciphertextBytes", 3}, {0, "ciphertextSha256", {}},
        {0, "expiresAt", {}},      {1, "uploadId", "u"}, {1, "status", " "},        {2, "blockIndex", 0},
        {2, "ciphertextBytes", 2}, {3, "purpose", "Q"},  {3, "ciphertextBytes", 1}, {3, "ciphertextSha256", "00"},
    };
    for (const Fault& fault : faults) {
        serveUpload([&](Value& body, std::size_t step) {
            if (step == fault.step) {
                body.set(fault.member, fault.value);
            }
        });
        EXPECT_TRUE(isInvalid([&] { client.uploadCiphertext("P", Bytes(2), {}, 0, 1); })) << fault.member;
        EXPECT_EQ(http.requests.size(), fault.step + 1) << fault.member;
    }
    serveUpload([](Value& body, std::size_t) { body.set("uploadId", "U"); });
    EXPECT_TRUE(isInvalid([&] { client.uploadCiphertext("P", Bytes(2), {}); }));
}

} // namespace
} // namespace parvex::pocket
