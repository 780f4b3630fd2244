#include "ParvexPro/finder/ParvexProFinderOpenRequestHandler.h"
#include "ParvexPro/finder/tests/FinderFixture.h"

namespace parvex::finder {
namespace {

using Handler = ParvexProFinderOpenRequestHandler;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class RequestIntakeTest : public FinderFixture {
protected:
    RequestIntakeTest() { restart(); }

    void restart() {
        handler.emplace(services, configuration, [this](const FinderOpenRequest& request) {
            EXPECT_TRUE(machine.scheduler.isOnMainQueue());
            performed.push_back(request.id);
        });
        handler->start();
        machine.scheduler.runUntilIdle();
        machine.systemLog.clear();
    }

    static std::string urlText(const FinderOpenRequest& request) {
        return Relay::openRequestURL(request, "com.vellomarco.ParvexPro")->text();
    }

    /// Whether it was performed.
    bool send(const FinderOpenRequest& request) {
        performed.clear();
        EXPECT_TRUE(handler->handleGetURLEvent(" " + urlText(request) + "\n"));
        machine.scheduler.runUntilIdle();
        return !performed.empty();
    }

    void leaveFile(const FinderOpenRequest& request, std::size_t size = 1000) const {
        std::string contents(asText(request.encode()));
        contents.resize(size, ' ');
        test::writeFile(file, contents);
    }

    Words linesOfOnePoll() {
        machine.systemLog.clear();
        machine.scheduler.advance(500ms);
        return machine.systemLog.messages();
    }

    Handler::Configuration configuration = Handler::Configuration::forApplication(services);
    const Path file = configuration.requestFileURL;
    std::vector<Uuid> performed;
    std::optional<Handler> handler;
};

TEST_F(RequestIntakeTest, OnlyFreshRequestsArePerformedAndStaleOnesAreNotRemembered) {
    for (const auto& [age, isFresh] : {std::pair(60.0, true), {-5.0, true}, {60.001, false}, {-5.001, false}}) {
        auto sent = request("a");
        sent.createdAt -= Seconds(age);
        EXPECT_EQ(send(sent), isFresh) << age;
        EXPECT_EQ(lastLogLine() == "ignored stale requestID=" + sent.id.text(), !isFresh);
        sent.createdAt = machine.scheduler.now();
        EXPECT_EQ(send(sent), !isFresh) << age;
    }
}

TEST_F(RequestIntakeTest, TheLatest512IdsAreRememberedAcrossRoadsAndRestarts) {
    std::vector<FinderOpenRequest> requests;
    for (int count = 0; count < 513; ++count) {
        ASSERT_TRUE(send(requests.emplace_back(request("a"))));
    }
    handler->stop();
    handler->start();
    leaveFile(requests[1]);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(lastLogLine(), "ignored duplicate requestID=" + requests[1].id.text());
    EXPECT_FALSE(machine.disk.exists(file));
    EXPECT_TRUE(send(requests[0]));
}

TEST_F(RequestIntakeTest, TheFileIsFoundByNotificationAndByPollUntilStopped) {
    const auto first = request("a", {"/x", "/y"});
    leaveFile(first, 1'048'576);
    machine.distributedNotifications.post("com.vellomarco.ParvexPro.finderOpenRequest");
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(performed, ElementsAre(first.id));
    EXPECT_THAT(lastLogLine(), HasSubstr("appIdentifier=a selected=/x | /y current=nil embeddedBookmarkCount=0"));
    EXPECT_THAT(machine.systemLog.messages().back(), HasSubstr("selected=<private>"));

    leaveFile(request("a"));
    machine.scheduler.advance(500ms);
    EXPECT_THAT(performed, SizeIs(2));

    handler->stop();
    leaveFile(request("a"));
    machine.distributedNotifications.post(configuration.notificationName);
    machine.scheduler.advance(5s);
    EXPECT_TRUE(machine.disk.exists(file));

    configuration.allowsFileFallback = false;
    restart();
    machine.scheduler.advance(5s);
    EXPECT_TRUE(machine.disk.exists(file));
    EXPECT_THAT(performed, SizeIs(2));
}

TEST_F(RequestIntakeTest, ARefusedFileIsLoggedOnceAndDeleted) {
    const Path target = machine.disk.write("target", asText(request("a").encode()));
    const auto failing = [&](const char* call, std::size_t skip) {
        leaveFile(request("a"));
        machine.systemCalls.fail({.call = call, .path = file, .skip = skip, .times = 1});
    };
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { leaveFile(request("a"), 1'048'577); },
         "ignored pending request reason=tooLarge bytes=1048577 maxBytes=1048576"},
        {[&] { machine.disk.makeLink(file, target); }, "ignored pending request reason=symbolicLink"},
        {[&] { machine.disk.makeFifo(file); }, "ignored pending request reason=notRegularFile"},
        {[&] { machine.disk.write(file, "{"); }, "decode failed error=<private>"},
        {[&] { failing("openAt", 0); }, "ignored pending request reason=openFailed"},
        {[&] { failing("statusAt", 2); }, "ignored pending request reason=metadataFailed error=<private>"},
    };
    for (const auto& [prepare, line] : cases) {
        prepare();
        EXPECT_THAT(linesOfOnePoll(), ElementsAre(line));
        EXPECT_FALSE(machine.disk.exists(file)) << line;
    }
    EXPECT_TRUE(machine.disk.exists(target));
    EXPECT_THAT(performed, IsEmpty());
}

TEST_F(RequestIntakeTest, AFileBelowALinkedFolderIsNeitherPerformedNorDeleted) {
    machine.disk.makeLink(file.parent_path(), machine.disk.makeFolder("elsewhere"));
    leaveFile(request("a"));
    EXPECT_THAT(linesOfOnePoll(), ElementsAre("ignored pending request reason=symbolicLink",
                                              "skipped pending request removal reason=symbolicLinkAncestor"));
    EXPECT_TRUE(machine.disk.exists(file));
    EXPECT_THAT(performed, IsEmpty());
}

TEST_F(RequestIntakeTest, OtherLinksGoToTheirOwnerOrAreLogged) {
    handler->openedURLHandler = [](const Url& url) { return url.hasScheme("pocket"); };
    EXPECT_TRUE(handler->handleGetURLEvent("pocket://share"));
    for (const char* text : {" ", "a\x01://b", "com.vellomarco.ParvexPro://finder-open?payload=e30="}) {
        EXPECT_FALSE(handler->handleGetURLEvent(text));
    }
    EXPECT_THAT(machine.systemLog.messages(),
                ElementsAre("url relay failed reason=invalidEvent", "url relay failed reason=invalidEvent",
                            "url relay failed reason=unsupportedURL"));
}

TEST_F(RequestIntakeTest, NothingIsPerformedOnceTheHandlerIsGone) {
    handler->handleGetURLEvent(urlText(request("a")));
    handler.reset();
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(performed, IsEmpty());
}

} // namespace
} // namespace parvex::finder
