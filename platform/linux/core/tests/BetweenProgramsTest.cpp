#include "platform/linux/core/SocketChannel.h"
#include "platform/linux/core/tests/CoreServicesFixture.h"

#include <future>

namespace parvex::platform {
namespace {

using testing::ElementsAre;

class BetweenProgramsTest : public CoreServicesFixture {
protected:
    bool whileServing(const std::function<bool()>& send) {
        auto result = std::async(std::launch::async, send);
        return runUntil([&] { return result.wait_for(0s) == std::future_status::ready; }) && result.get();
    }

    CoreServices other{writeBundle("Other.app", "test.other")};
    const std::vector<Url> urls{Url::fromPath("/a b/ü.safe"), *Url::parse("test.own://open?payload=a%2Bb#k")};
    std::vector<std::vector<Url>> received;
};

TEST_F(BetweenProgramsTest, UrlsReachAnApplicationOnlyWhileItReceives) {
    const auto deliver = [&] { return other.openedUrls.deliver("test.own", urls); };
    EXPECT_FALSE(deliver());

    auto receiving = core.openedUrls.receive([&](const auto& opened) { received.push_back(opened); });
    EXPECT_TRUE(whileServing(deliver));
    EXPECT_TRUE(core.openedUrls.deliver("test.own", {urls[0]})) << "to itself, from the main thread";
    EXPECT_FALSE(other.openedUrls.deliver("test.third", urls));
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    EXPECT_THAT(received, ElementsAre(urls, std::vector{urls[0]}));

    receiving.reset();
    EXPECT_FALSE(deliver());
}

TEST_F(BetweenProgramsTest, ARequestThatIsNoListOfUrlsIsNotAnswered) {
    const auto receiving = core.openedUrls.receive([&](const auto& opened) { received.push_back(opened); });
    const Path socket = core.desktopFolders.runtime / "test.own.socket";
    ASSERT_TRUE(disk.exists(socket));

    EXPECT_THROW(whileServing([&] { return channel::request(socket, asBytes("[1]")).empty(); }), channel::ChannelError);
    EXPECT_TRUE(received.empty());
}

TEST_F(BetweenProgramsTest, ANotificationReachesTheObserversOfItsNameFromThenOn) {
    std::vector<std::string> heard;
    other.distributedNotifications.post("early");
    const auto early = core.distributedNotifications.observe("early", [&] { heard.emplace_back("early"); });
    const auto menu = core.distributedNotifications.observe("../menu", [&] { heard.emplace_back("menu"); });

    for (const std::size_t count : {1, 2}) {
        other.distributedNotifications.post("unobserved");
        other.distributedNotifications.post("../menu");
        ASSERT_TRUE(runUntil([&] { return heard.size() == count; }));
    }
    EXPECT_THAT(heard, ElementsAre("menu", "menu"));
}

TEST_F(BetweenProgramsTest, NotificationsOutliveTheRemovalOfTheirFolder) {
    bool wasHeard = false;
    const auto observing = core.distributedNotifications.observe("name", [&] { wasHeard = true; });
    core.files.removeTree(core.desktopFolders.runtime);

    EXPECT_TRUE(runUntil([&] {
        other.distributedNotifications.post("name");
        return wasHeard;
    }));
}

TEST_F(BetweenProgramsTest, TheSessionsRuntimeFolderCountsOnlyWhenItIsPrivate) {
    const auto runtime = [&] { return currentDesktopFolders(core.files, core.folders).runtime; };
    const Path session = disk.makeFolder("session");
    environment.set("XDG_RUNTIME_DIR", session);

    core.files.setPermissions(session, 0700);
    EXPECT_TRUE(isInside(runtime(), session));
    core.files.setPermissions(session, 0777);
    EXPECT_TRUE(isInside(runtime(), core.folders.temporary));
}

} // namespace
} // namespace parvex::platform
