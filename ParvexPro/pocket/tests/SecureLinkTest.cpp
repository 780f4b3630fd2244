#include "ParvexPro/pocket/SecureLinkReceipt.h"
#include "ParvexPro/pocket/SecurePocketTransferCoordinator.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-networking/WireShares.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/linux/http/CurlHttp.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/tresk-server/TreskServer.h"

#include <future>

#include <gmock/gmock.h>

namespace parvex::pocket {
namespace {

using namespace std::string_literals;
using httplib::Request;
using httplib::Response;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Outcome = std::pair<std::string, std::string>;

constexpr std::size_t mebibyte = 1 << 20;

/// A simulated machine with a vault of its own, on the real network.
struct User {
    [[nodiscard]] TransferServices services(platform::Scheduler& scheduler) {
        return {machine.bundle,  machine.folders,    machine.files,    scheduler, machine.defaults,
                machine.dialogs, machine.pasteboard, machine.keychain, http};
    }

    Outcome finish() {
        machine.scheduler.runUntilIdle();
        return {machine.dialogs.lastAlert().title, machine.dialogs.lastAlert().message};
    }

    Outcome send(std::vector<Path> files) {
        transfers.startSecureLinkUpload(std::move(files));
        return finish();
    }

    Outcome open(const std::string& link) {
        machine.dialogs.willPress("Open", {link});
        transfers.openSecureLink([this] { completedAfter.push_back(machine.dialogs.lastAlert().title); });
        return finish();
    }

    test::SimulatedMachine machine;
    platform::CurlHttp http;
    SecurePocketTransferCoordinator transfers{services(machine.scheduler)};
    const SecurePocketVaultStore vault =
        makeVaultStore(machine.bundle, machine.folders, machine.files, machine.keychain, machine.scheduler.clock());
    std::vector<std::string> completedAfter;
};

class SecureLinkTest : public testing::Test {
protected:
    SecureLinkTest() {
        server.intercept([this](const Request& request, Response&) { requests.push_back(request); });
        for (User* user : {&sender, &receiver}) {
            user->machine.defaults.standard().set(treskBaseURLOverrideKey, server.baseURL().text());
            user->machine.keychain.items[treskTokenKeychainItem(user->machine.bundle)] = toBytes("token");
        }
    }

    std::string makeLink() {
        EXPECT_EQ(sender.send({sender.machine.disk.write("file", "contents")}).first, "Secure Link Copied");
        return sender.machine.pasteboard.text().value();
    }

    Path emptyFileOfSize(const Path& name, std::uintmax_t byteCount) {
        const Path file = sender.machine.disk.write(name);
        std::filesystem::resize_file(file, byteCount);
        return file;
    }

    std::vector<Request> requests;
    test::TreskServer server{"token"};
    User sender;
    User receiver;
};

TEST_F(SecureLinkTest, CarriesFilesToAnotherVaultOnceAndShowsTheServerNoSecret) {
    const std::string small = "The plaintext of the small file.";
    const Bytes large = crypto::randomBytes(2 * mebibyte + 5);
    const test::TemporaryFolder& disk = sender.machine.disk;
    sender.machine.dialogs.willOpen(
        {disk.write("private name", small), disk.write("large", asText(large)), disk.write("empty")});
    sender.transfers.createSecureLink();
    ASSERT_EQ(sender.finish().first, "Secure Link Copied");
    EXPECT_THAT(sender.vault.loadRecords(), IsEmpty());
    const std::string text = sender.machine.pasteboard.text().value();
    const auto link = SecurePocketShareLinkBuilder::parseShareLink(Url::parse(text).value());

    Value share = json::parse(asBytes(requests.back().body));
    EXPECT_EQ(*share.find("sourceItemId"), Value(link.encryptedItemID->text()));
    for (const char* name :
         {"sourceItemId", "encryptedManifestBlobId", "encryptedPayloadBlobIds", "totalCiphertextBytes", "expiresAt"}) {
        share.erase(name);
    }
    EXPECT_EQ(asText(json::write(share)),
              R"({"shareMode":"SealedCopy","cipherSuite":"SecurePocketV1","formatVersion":1,"downloadLimit":1,)"
              R"("requireSecureReceive":true,"allowEncryptedPackageDownload":true,"allowPlainDownload":false,)"
              R"("deleteAfterFirstDownload":true})");
    // The clocks may go forward during that week.
    EXPECT_THAT(requests.back().body, testing::ContainsRegex(R"("expiresAt":"2026-03-08T0[89]:30:00Z")"));
    EXPECT_THAT(requests[0].body, HasSubstr(R"("purpose":"ShareManifest")"));
    EXPECT_THAT(requests[1].body, HasSubstr(R"("purpose":"SharePayload")"));
    EXPECT_EQ(requests.size(), 9); // three inline, a session of three blocks, the share
    EXPECT_EQ(requests.front().remote_port, requests.back().remote_port);

    const Outcome imported = receiver.open(" " + text + "\n");
    const auto records = receiver.vault.loadRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(imported, Outcome("Secure Link Imported",
                                records[0].id.text() +
                                    " was downloaded as ciphertext, decrypted locally, and added to Secure Pocket."));
    EXPECT_EQ(records[0].kind, SecurePocketItemKind::sealedShareCopy);
    EXPECT_NE(records[0].id, link.encryptedItemID);
    EXPECT_TRUE(receiver.vault.decryptItem(records[0].id).payloads == (std::vector{toBytes(small), large, Bytes()}));
    EXPECT_FALSE(requests.back().has_header("Authorization"));

    EXPECT_EQ(receiver.open(text),
              Outcome("Secure Receive Failed",
                      "Secure Pocket request failed with share_consumed (HTTP 410): This link has already been used."));
    EXPECT_THAT(receiver.completedAfter, ElementsAre("Open Secure Link"));
    EXPECT_EQ(receiver.vault.loadRecords().size(), 1);

    const ByteView key = link.decryptionKey.view();
    for (const Request& request : requests) {
        std::string seen = request.target + request.body;
        for (const auto& [name, value] : request.headers) {
            seen += value;
        }
        const auto body = json::tryDecode<Value>(asBytes(request.body)).value_or(Value());
        if (const Value* carried = body.find("ciphertextBase64")) {
            seen += asText(coding::decode<Bytes>(*carried));
        }
        for (const std::string& secret : {small, "private name"s, std::string(asText(large).substr(0, 16)),
                                          std::string(asText(key)), base64URLEncode(key), base64::encode(key)}) {
            EXPECT_FALSE(text::contains(seen, secret)) << request.target;
        }
    }
}

TEST_F(SecureLinkTest, AHostileOrBrokenServerLeavesTheVaultUnchanged) {
    using Tampering = std::function<void(Response&)>;
    const auto replacing = [](std::string piece, std::string replacement) -> Tampering {
        return [=](Response& response) { response.body = text::replacingAll(response.body, piece, replacement); };
    };
    const auto endless = [](int status) -> Tampering {
        return [=](Response& response) {
            response.status = status;
            response.body.clear();
            response.set_chunked_content_provider("a/b", [piece = std::string(mebibyte, ' ')](auto, auto& sink) {
                return sink.write(piece.data(), piece.size());
            });
        };
    };
    const Tampering dropping = [](Response& response) {
        response.body.clear();
        response.set_content_provider(100, "a/b", [](auto, auto, auto& sink) { return !sink.write("{", 1); });
    };
    const std::string invalid = "Invalid Secure Pocket response";
    const std::vector<std::pair<Tampering, std::string>> cases{
        {replacing(R"("ciphertextSha256":")", R"("ciphertextSha256":"0)"), invalid},
        {replacing(R"("shareId":")", R"("shareId":"other)"), invalid},
        {replacing(R"("ciphertextBytes":)", R"("ciphertextBytes":1)"), invalid},
        {endless(200), invalid},
        {endless(500), "Secure Pocket request failed with HTTP 500"},
        {dropping, "The network connection was lost."},
        {replacing("}", ""), CodingError(CodingError::Case::dataCorrupted, "").what()},
        {replacing(R"("encryptedPayloads":)", R"("encryptedPayloads":[],"other":)"),
         "This Secure Pocket item is damaged or unsupported."},
    };
    receiver.vault.addNote("Note", "Text", SecurePocketItemKind::note);
    const test::Tree before = test::treeOf(receiver.vault.rootURL());

    for (const auto& [tamper, message] : cases) {
        server.intercept(nullptr);
        const std::string link = makeLink();
        server.intercept([&tamper](const Request&, Response& response) { tamper(response); });
        EXPECT_EQ(receiver.open(link), Outcome("Secure Receive Failed", message));
    }
    server.intercept(nullptr);
    std::string wrongKey = makeLink();
    wrongKey.replace(wrongKey.find("#k=") + 3, 16, 16, 'A');
    EXPECT_EQ(receiver.open(wrongKey).first, "Secure Receive Failed");

    EXPECT_EQ(test::treeOf(receiver.vault.rootURL()), before);
    EXPECT_THAT(receiver.completedAfter, IsEmpty());
}

TEST_F(SecureLinkTest, WhatCouldNotBeReceivedIsNotUploaded) {
    const test::TemporaryFolder& disk = sender.machine.disk;
    const auto tooLarge = [](std::string_view name, std::uint64_t limit) {
        return fmt::format("{} is too large for Secure Pocket. Limit: {}.", name, localizedByteCount(limit));
    };
    const Path half = emptyFileOfSize("half", 48 * mebibyte);
    const std::vector<std::pair<std::vector<Path>, std::string>> cases{
        {{half, emptyFileOfSize("other half", 48 * mebibyte)}, tooLarge("2 Files", 100'663'296)},
        // Only the manifest and the seals make this one too large.
        {{half, emptyFileOfSize("nearly half", 48 * mebibyte - 2400)}, tooLarge("2 Files", 100'663'296)},
        {{emptyFileOfSize("secret/huge", 200 * mebibyte)}, tooLarge("huge", 52'428'800)},
        {std::vector(1001, half), "Secure Pocket supports up to 1000 files in one item."},
        {{disk.makeFolder("folder")}, "Secure Link currently supports files only."},
        {{disk.makeLink("link", half)},
         "Secure Pocket cannot encrypt symbolic links. Select the original file instead."},
        {{disk.makeFifo("fifo")}, "Secure Pocket cannot encrypt one of the selected items."},
        {{disk.write("a"), disk.write("A")}, "This Secure Pocket item is damaged or unsupported."},
    };
    for (const auto& [files, message] : cases) {
        EXPECT_EQ(sender.send(files), Outcome("Secure Link Failed", message));
    }
    EXPECT_EQ(sender.send({}).first, "No Files Selected");
    EXPECT_EQ(requests.size(), 0);
}

TEST_F(SecureLinkTest, TheLargestShareThatIsSentCanBeReceived) {
    ASSERT_EQ(sender.send({emptyFileOfSize("a", 50 * mebibyte), emptyFileOfSize("b", 46 * mebibyte - 4096)}).first,
              "Secure Link Copied");
    EXPECT_EQ(receiver.open(sender.machine.pasteboard.text().value()).first, "Secure Link Imported");
}

TEST_F(SecureLinkTest, WithoutATokenItAsksAndGoesOnAfterSave) {
    auto& dialogs = sender.machine.dialogs;
    const Path file = sender.machine.disk.write("file");
    sender.machine.keychain.items.clear();
    EXPECT_THAT(sender.send({file}).second, HasSubstr("needs a Tresk server URL and auth token"));
    EXPECT_EQ(requests.size(), 0);

    dialogs.willPress("Save", {server.baseURL().text(), "wrong"});
    EXPECT_THAT(sender.send({file}).second, HasSubstr("unauthorized (HTTP 401)"));
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(sender.machine.pasteboard.text(), std::nullopt);
}

TEST_F(SecureLinkTest, ALinkThatMissedTheClipboardIsNoSuccess) {
    sender.machine.pasteboard.refusesWrites = true;
    EXPECT_EQ(sender.send({sender.machine.disk.write("file")}).first, "Secure Link Failed");
}

TEST_F(SecureLinkTest, UnusableLinksReachNoServer) {
    const std::string fragment = "#k=" + std::string(43, 'A');
    const std::string itemID = "&i=" + Uuid::random().text();
    const std::string shares = server.baseURL().text() + "/pocket/public/v1/shares/";
    for (const char* ignored : {"word", "/tmp/item.qnpocket", "tollickpro://secure-pocket/drop/D1?t=T"}) {
        EXPECT_EQ(receiver.open(ignored).first, "Open Secure Link");
    }
    EXPECT_THAT(receiver.open(shares + "S?t=T" + fragment).second, HasSubstr("missing the encrypted item identifier"));
    EXPECT_EQ(receiver.open(shares + "%2E%2E?t=T" + fragment + itemID).second, "Invalid Secure Pocket response");
    receiver.transfers.handleOpenedShareLink(
        {.url = Url::parse("tollickpro://secure-pocket/share/S").value(), .encryptedItemID = Uuid::random()});
    EXPECT_THAT(receiver.finish().second, HasSubstr("does not point to a supported Tresk"));
    EXPECT_EQ(requests.size(), 0);
}

TEST_F(SecureLinkTest, QuittingEndsATransferThatWaitsForItsServer) {
    std::promise<void> arrival;
    std::promise<void> release;
    server.intercept([&arrival, released = release.get_future().share()](const Request&, Response&) {
        arrival.set_value();
        released.wait();
    });
    platform::RunLoop runLoop(sender.machine.systemLog);
    platform::LinuxScheduler scheduler(runLoop, sender.machine.systemLog);
    std::optional<SecurePocketTransferCoordinator> transfers(sender.services(scheduler));
    transfers->startSecureLinkUpload({sender.machine.disk.write("file")});
    arrival.get_future().wait();

    transfers.reset();
    // Well within the idle time-out, which would end the job too.
    auto ended = std::async(std::launch::async, [&] { scheduler.waitForBackgroundJobs(); });
    EXPECT_EQ(ended.wait_for(40s), std::future_status::ready);
    release.set_value();
    runLoop.dispatch();
    EXPECT_THAT(sender.machine.dialogs.alerts, IsEmpty());
}

TEST(SecureLinkReceipt, TheServerIsWhatComesBeforeTheLastPublicPath) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://host/pocket/public/v1/shares/S?t=T#k=K", "https://host"},
        {"http://host:81/a%20b/pocket/public/v1/shares/S", "http://host:81/a%20b"},
        {"https://host/pocket/public/v1/shares/a/pocket/public/v1/drops/D", "https://host/pocket/public/v1/shares/a"},
        {"https://user@host/pocket/public/v1/shares/S", ""},
        {"ftp://host/pocket/public/v1/shares/S", ""},
        {"https://host/pocket/v1/shares/S", ""},
    };
    for (const auto& [link, expected] : cases) {
        EXPECT_EQ(shareServerBaseURL(Url::parse(link).value()), Url::parse(expected)) << link;
    }
}

TEST(SecureLinkReceipt, RebuildsTheItemFromExactCiphertextOnly) {
    const PocketCiphertextBlobContent named{"B", "QUJD", 3};
    const auto item = encryptedItemFromShareContent({"S", named, {named, {"", "QQ==", 1}}}, Uuid(), Date());
    EXPECT_THAT(item.encryptedPayloads, ElementsAre(SecurePocketEncryptedBlob{"B", toBytes("ABC"), -1, 3},
                                                    SecurePocketEncryptedBlob{"payload-0001", toBytes("A"), -1, 1}));
    for (const auto& [text, byteCount] : {std::pair{"QUJD\n", 3}, {"", 0}, {"QUI=", 3}, {"QUJD", -1}}) {
        EXPECT_THROW(std::ignore = decodeBase64Ciphertext({"B", text, byteCount}), SecurePocketTransferError);
    }
}

} // namespace
} // namespace parvex::pocket
