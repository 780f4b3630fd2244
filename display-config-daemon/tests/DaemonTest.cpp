#include "display-config-daemon/ParvexProDisplayConfigHelper.h"
#include "display-config-daemon/tests/support/RunningDaemon.h"
#include "libs/foundation/PropertyList.h"
#include "platform/linux/core/SocketChannel.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/support/CollidingNames.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/LoggedLines.h"
#include "tests/support/WaitUntil.h"

#include <future>

#include <gmock/gmock.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::display_config {
namespace {

using platform::DaemonReply;
using Method = platform::display_config_channel::Request::Method;

const std::string overrides = "/Library/Displays/Contents/Resources/Overrides";
const std::string vendor = overrides + "/DisplayVendorID-610";
const std::string target = vendor + "/DisplayProductID-a050";
const DaemonReply yes{.success = true};

Bytes payload(Value resolutions = Value::Array{0x04380780}, Value product = 0xa050) {
    return plist::write(
        Value::Object{{"DisplayVendorID", 0x610}, {"DisplayProductID", product}, {"scale-resolutions", resolutions}},
        plist::Format::binary);
}

/// A valid override but for one more dictionary, whose keys all share libplist's hash.
Bytes payloadWithCollidingKeys(std::size_t count) {
    std::string xml(asText(
        plist::write(Value::Object{{"DisplayVendorID", 0x610}, {"DisplayProductID", 0xa050}}, plist::Format::xml)));
    std::string dictionary = "<key>Foreign</key><dict>";
    for (const std::string& key : test::collidingKeys(count)) {
        dictionary += "<key>" + key + "</key><true/>";
    }
    xml.insert(xml.rfind("</dict>"), dictionary + "</dict>");
    return toBytes(xml);
}

/// A binary property list of arrays that each hold the next one twice; the last holds the first, or nothing.
Bytes nestedArrays(std::uint8_t count, bool isCyclic) {
    Bytes data = toBytes("bplist00");
    Bytes offsets;
    for (std::uint8_t next = 1; next <= count; ++next) {
        offsets.push_back(static_cast<std::uint8_t>(data.size()));
        append(data, next < count ? Bytes{0xa2, next, next} : (isCyclic ? Bytes{0xa1, 0} : Bytes{0xa0}));
    }
    const std::uint64_t table = data.size();
    append(data, offsets);
    for (const std::uint64_t field : {std::uint64_t{0x0101}, std::uint64_t{count}, std::uint64_t{0}, table}) {
        appendBigEndian(data, field);
    }
    return data;
}

constexpr unsigned nobody = 65534;
constexpr int cannotBecomeAnother = 77;

int connectedTo(const Path& socket) {
    sockaddr_un address{.sun_family = AF_UNIX};
    socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? client : -1;
}

/// 0 when a process of that user and group got its ping answered, 1 when it was refused, `cannotBecomeAnother`.
/// One that `keepsFileAccess` passes the socket's permissions as root would, so that only the daemon can refuse it.
int pingAs(const Path& socket, unsigned user, unsigned group, bool keepsFileAccess) {
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that take no lock, as other threads may have held one when we forked.
        const bool isUser = setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0 &&
                            (keepsFileAccess ? seteuid(user) == 0 && (setfsuid(0), setfsuid(-1U)) == 0
                                             : setresuid(user, user, user) == 0);
        if (!isUser) {
            _exit(cannotBecomeAnother);
        }
        const int client = connectedTo(socket);
        const std::array<std::uint8_t, 9> ping{0, 0, 0, 5};
        std::array<std::uint8_t, 5> reply{};
        // A refused client may find the connection closed before it writes, which is a refusal and not a signal.
        _exit(client >= 0 && send(client, ping.data(), ping.size(), MSG_NOSIGNAL) == std::ssize(ping) &&
                      ::read(client, reply.data(), reply.size()) == std::ssize(reply) && reply[4] == 1
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DaemonTest : public testing::Test {
protected:
    DaemonReply send(Method method, std::string_view path = {}, ByteView data = {}) {
        return daemon.connection().send({method, path, data}, 60s).value();
    }
    DaemonReply write(std::string_view path, ByteView data) { return send(Method::writeDisplayOverride, path, data); }

    test::TemporaryFolder root;
    test::RunningDaemon daemon{root.path()};
};

TEST_F(DaemonTest, WritesTheBytesAsSentAndRemovesAFolderOnlyWithItsLastFile) {
    auto other = std::async([&] { return write(vendor + "/DisplayProductID-0B", payload(Value::Array{65537}, 11)); });
    EXPECT_EQ(write(overrides + "/x/../DisplayVendorID-610/DisplayProductID-a050", payload()), yes);
    EXPECT_EQ(other.get(), yes);
    EXPECT_EQ(root.read(target.substr(1)), asText(payload()));
    EXPECT_EQ(root.permissions(target.substr(1)), 0644);
    EXPECT_EQ(root.permissions(vendor.substr(1)), 0755);

    EXPECT_EQ(write(target, payload(Value::Array{}, "another")), yes);
    EXPECT_THAT(root.list(vendor.substr(1)), testing::ElementsAre("DisplayProductID-0B"));
    EXPECT_EQ(send(Method::removeDisplayOverride, vendor + "/DisplayProductID-0B"), yes);
    EXPECT_FALSE(root.exists(vendor.substr(1)));
    EXPECT_EQ(send(Method::removeDisplayOverride, target), yes);
}

TEST_F(DaemonTest, RefusesABadPathBeforeLookingAtThePayload) {
    for (const std::string& path :
         {target + "/x", target + "g", target + "12345", vendor + "/DisplayProductID-", vendor + "/DisplayProductID--1",
          vendor + "/../../DisplayProductID-1", target.substr(1), std::string("/etc/passwd")}) {
        EXPECT_EQ(write(path, {}).message, "Rejected display override path: " + path);
    }
    EXPECT_EQ(write("a\r\nb", {}).message, "Rejected display override path: a b");
    EXPECT_EQ(write("\n", {}).message, "Rejected display override path: (empty)");
    EXPECT_EQ(write(std::string(5000, 'a'), {}).message,
              "Rejected display override path: " + std::string(240, 'a') + "...");
    EXPECT_THAT(root.tree(), testing::IsEmpty());
}

TEST_F(DaemonTest, RefusesBadPayloadsAndKeepsServing) {
    for (const Bytes& data :
         {payload("text"), payload(Value::Array{true}), payload(Value::Array{Bytes(7, 1)}),
          payload(Value::Array{65536}), payload(Value::Array(4097, 65537)), payload(Value::Array{65537}, 7),
          nestedArrays(2, false), plist::write(Value::Object{{"Foreign", 1}}, plist::Format::xml)}) {
        EXPECT_EQ(write(target, data).message, "The display override payload is not a valid dictionary property list.");
    }
    EXPECT_EQ(write(target, Bytes(8'388'609)).message, "The display override payload is too large to process safely.");
    for (const Bytes& data :
         {nestedArrays(3, true), nestedArrays(60, false), toBytes("no list"), payloadWithCollidingKeys(27'000)}) {
        EXPECT_FALSE(write(target, data).success);
    }
    EXPECT_THROW(platform::channel::request(daemon.socket(), Bytes{1, 0, 0, 0, 9, '/'}),
                 platform::channel::ChannelError);

    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{.sun_family = AF_UNIX};
    daemon.socket().native().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::write(client, "\0\0\1\0cut", 7), 7);
    EXPECT_EQ(send(Method::ping), yes);
    close(client);

    EXPECT_EQ(send(Method::ping), yes);
    EXPECT_THAT(root.tree(), testing::IsEmpty());
}

TEST_F(DaemonTest, NeverFollowsOrReplacesALinkOrASpecialFile) {
    const auto expectRejected = [&](const std::string& item) {
        const test::Tree before = root.tree();
        EXPECT_EQ(write(target, payload()).message, "Rejected display override path: " + item);
        EXPECT_FALSE(send(Method::removeDisplayOverride, target).success);
        EXPECT_EQ(root.tree(), before);
        root.remove(item.substr(1));
    };
    for (const std::string& link : {std::string("/Library/Displays"), vendor, target}) {
        root.makeLink(link.substr(1), root.makeFolder("elsewhere"));
        expectRejected(link);
    }
    root.makeFifo(target.substr(1));
    expectRejected(target);
}

TEST_F(DaemonTest, HangsUpOnAnotherProgram) {
    // The user is allowed, whoever runs the test, so that only the program can be refused.
    const std::vector<std::string> options{"--user", std::to_string(geteuid())};
    for (const char* client : {"/bin/sh", "/no/such/program"}) {
        const test::RunningDaemon strict(root.path(), client, options);
        EXPECT_THROW((void)strict.connection().writeDisplayOverride(target, payload(), 60s),
                     platform::DaemonConnectionError);
        EXPECT_TRUE(test::waitUntil([&] { return strict.log().find("reason=program") != std::string::npos; }))
            << strict.log();
    }
    EXPECT_THAT(root.tree(), testing::IsEmpty());
}

TEST_F(DaemonTest, RefusesToStartForAUserOrGroupThatIsNoIdentifier) {
    // 2^32 would be root once cut to an identifier, and 2^32 - 1 is the number of nobody at all.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--user", "4294967296"},
                                                    {"--user", "4294967295"},
                                                    {"--group", "4294967296"},
                                                    {"--user", "99999999999999999999"},
                                                    {"--group", "no such group of ours"}}) {
        SCOPED_TRACE(testing::PrintToString(options));
        EXPECT_THROW(test::RunningDaemon(root.path(), std::nullopt, options), std::runtime_error);
    }
    EXPECT_THAT(root.tree(), testing::IsEmpty());
}

TEST_F(DaemonTest, ServesTheAllowedUserOrGroupAloneAndRefusesOthersBeforeReading) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "Only root can give the socket to another user and become that user.";
    }
    struct Case {
        std::vector<std::string> options;
        unsigned socketOwner, socketGroup, socketPermissions;
        unsigned user, group;
        bool keepsFileAccess;
        int expected;
    };
    // The client's file is root's, so that root alone may connect unless told otherwise.
    for (const auto& [options, socketOwner, socketGroup, socketPermissions, user, group, keepsFileAccess, expected] :
         {Case{{}, 0, 0, 0600, nobody, nobody, false, 1}, Case{{}, 0, 0, 0600, nobody, nobody, true, 1},
          Case{{"--user", "65534"}, nobody, 0, 0600, nobody, nobody, false, 0},
          Case{{"--user", "65534"}, nobody, 0, 0600, nobody - 1, nobody, true, 1},
          Case{{"--group", "65534"}, 0, nobody, 0660, nobody - 1, nobody, false, 0},
          Case{{"--group", "65534"}, 0, nobody, 0660, nobody, nobody - 1, true, 1}}) {
        SCOPED_TRACE(testing::PrintToString(options) + " user " + std::to_string(user));
        const test::RunningDaemon served(root.path(), std::nullopt, options);
        ASSERT_EQ(chmod(served.socket().parent_path().c_str(), 0755), 0);
        struct stat socket{};
        ASSERT_EQ(stat(served.socket().c_str(), &socket), 0);
        EXPECT_EQ(socket.st_mode & 07777, socketPermissions);
        EXPECT_EQ(socket.st_uid, socketOwner);
        EXPECT_EQ(socket.st_gid, socketGroup);

        const int result = pingAs(served.socket(), user, group, keepsFileAccess);
        if (result == cannotBecomeAnother) {
            GTEST_SKIP() << "This test runs as a user that cannot become another.";
        }
        EXPECT_EQ(result, expected);
        if (expected != 0 && keepsFileAccess) {
            EXPECT_TRUE(
                test::waitUntil([&] { return served.log().find("refused connection pid=") != std::string::npos; }));
            EXPECT_THAT(served.log(), testing::HasSubstr(" uid=" + std::to_string(user) + " reason=user"));
        }
    }
    EXPECT_THAT(root.tree(), testing::IsEmpty());
}

TEST_F(DaemonTest, TheSystemLogNamesNoPath) {
    const std::string marker = "Marker of a private folder";
    EXPECT_EQ(write(target, payload()), yes);
    EXPECT_FALSE(write("/" + marker + target, payload()).success);
    EXPECT_FALSE(send(Method::removeDisplayOverride, target + "/" + marker).success);
    EXPECT_TRUE(test::waitUntil([&] { return daemon.log().find("remove failed") != std::string::npos; }));
    EXPECT_THAT(test::keptLinesHolding(daemon.log(), marker), testing::IsEmpty()) << daemon.log();
}

TEST_F(DaemonTest, AnswersEveryRequestOfAConnectionInTurn) {
    Bytes requests;
    for (const auto& [method, path] : {std::pair{Method::removeDisplayOverride, std::string("x")},
                                       {Method::ping, std::string()},
                                       {Method::writeDisplayOverride, std::string("y")}}) {
        const Bytes message = platform::display_config_channel::Request{method, path, {}}.encoded();
        appendBigEndian(requests, static_cast<std::uint32_t>(message.size()));
        append(requests, message);
    }
    const int client = connectedTo(daemon.socket());
    ASSERT_GE(client, 0);
    ASSERT_EQ(::write(client, requests.data(), requests.size()), std::ssize(requests));
    std::string replies;
    using namespace std::string_literals;
    const std::string expected = "\0\0\0\x22\0Rejected display override path: x"s + "\0\0\0\1\1"s +
                                 "\0\0\0\x22\0Rejected display override path: y"s;
    for (std::array<char, 256> buffer{}; replies.size() < expected.size();) {
        const ssize_t count = ::read(client, buffer.data(), buffer.size());
        if (count <= 0) {
            break;
        }
        replies.append(buffer.data(), count);
    }
    close(client);
    EXPECT_EQ(replies, expected);
}

TEST(DisplayConfigHelperTest, AnyFailureLeavesTheOldOverrideOrTheNewOne) {
    test::forEveryFailure([](test::FailingRun& run) {
        const test::TemporaryFolder root;
        root.write(target.substr(1), "old");
        test::FaultySystemCalls calls;
        const FileSystem files(calls);
        platform::SimulatedSystemLog log;
        const ParvexProDisplayConfigHelper helper(files, root.path(), {log, "test", "test"});
        DaemonReply reply;
        run.attempt(calls, [&] { reply = helper.writeDisplayOverrideAtPath(target, payload()); });
        const std::string expected(reply.success ? asText(payload()) : "old");
        EXPECT_EQ(root.tree(vendor.substr(1)), (test::Tree{{"DisplayProductID-a050", expected}}));
    });
}

} // namespace
} // namespace parvex::display_config
