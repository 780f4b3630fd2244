#include "platform/linux/core/SocketChannel.h"

#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "tests/support/Thrown.h"

#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace parvex::platform::channel {
namespace {

class SocketChannelTest : public CoreServicesFixture {
protected:
    /// Answers with the size of the request.
    Subscription startServer(const Options& options = {.timeout = 300s}) {
        return serve(core.runLoop, core.files, path, options,
                     [this](const Peer& peer, ByteView message, const Reply& reply) {
                         peers.push_back(peer.processIdentifier);
                         reply(asBytes(std::to_string(message.size())));
                     });
    }

    std::string ask(const Bytes& message, const Options& options = {.timeout = 60s}) {
        auto reply = std::async(std::launch::async, [&] { return request(path, message, options); });
        EXPECT_TRUE(runUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }));
        return std::string(asText(reply.get()));
    }

    Descriptor connectAndSend(std::string_view bytes) {
        Descriptor client(socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{.sun_family = AF_UNIX};
        path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(write(client.get(), bytes.data(), bytes.size()), std::ssize(bytes));
        return client;
    }

    bool isDropped(const Descriptor& client) {
        char byte = 0;
        return runUntil([&] {
            const ssize_t count = recv(client.get(), &byte, 1, MSG_DONTWAIT);
            return count == 0 || (count < 0 && errno == ECONNRESET);
        });
    }

    Path path = disk / "socket";
    std::vector<int> peers;
};

TEST_F(SocketChannelTest, CarriesMessagesUpToTheLimitThroughAFolderWithALongPath) {
    path = disk.makeFolder(std::string(200, 'x')) / "socket";
    const auto server = startServer();

    EXPECT_EQ(ask({}), "0");
    EXPECT_EQ(ask(Bytes(1'048'576)), "1048576");
    EXPECT_THAT(peers, testing::ElementsAre(getpid(), getpid()));
    EXPECT_EQ(disk.permissions(path), 0600U);
}

TEST_F(SocketChannelTest, StalledClientsKeepNobodyOut) {
    const auto server = startServer();
    std::vector<Descriptor> stalled;
    for (int count = 0; count < 40; ++count) {
        stalled.push_back(connectAndSend({"\0\0\0\5ab", 6}));
    }

    EXPECT_EQ(ask(Bytes(3)), "3");
    EXPECT_TRUE(isDropped(stalled.front()));
}

TEST_F(SocketChannelTest, DropsAClientThatAnnouncesTooMuchOrTakesTooLong) {
    auto server = startServer({.requestLimit = 4, .timeout = 300s});
    EXPECT_TRUE(isDropped(connectAndSend({"\0\0\0\5abcde", 9})));

    server = startServer({.timeout = 10ms});
    EXPECT_TRUE(isDropped(connectAndSend({"\0\0", 2})));
    EXPECT_THAT(peers, testing::IsEmpty());
}

TEST_F(SocketChannelTest, EitherSideCanRefuseItsPeer) {
    const Options forAnotherUser{.timeout = 60s,
                                 .accepts = [](Peer peer) { return isSameUser({.user = peer.user + 1}); }};
    auto server = startServer();
    EXPECT_EQ(test::thrown<ChannelError>([&] { return ask({}, forAnotherUser); }).code, EACCES);

    server = startServer(forAnotherUser);
    EXPECT_THROW(ask({}), ChannelError);
    EXPECT_THAT(peers, testing::IsEmpty());
}

TEST_F(SocketChannelTest, AClientGivesUpOnABusyServerWhichThenLearnsOfIt) {
    std::optional<bool> wasAnswered;
    const auto server = serve(core.runLoop, core.files, path, {.timeout = 300s},
                              [&](const Peer&, ByteView, const Reply& reply) { wasAnswered = reply({}); });
    EXPECT_EQ(test::thrown<ChannelError>([&] { return request(path, {}, {.timeout = 10ms}); }).code, ETIMEDOUT);

    connectAndSend({"\0\0\0\0", 4});
    ASSERT_TRUE(runUntil([&] { return wasAnswered.has_value(); }));
    EXPECT_FALSE(*wasAnswered);
}

TEST_F(SocketChannelTest, RemovesItsOwnSocketButNotASuccessors) {
    auto first = startServer();
    auto second = startServer();
    first.reset();
    EXPECT_EQ(ask({}), "0");

    second.reset();
    EXPECT_FALSE(disk.exists(path));
}

} // namespace
} // namespace parvex::platform::channel
