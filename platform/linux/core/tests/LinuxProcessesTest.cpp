#include "platform/linux/core/LinuxProcesses.h"

#include "platform/linux/core/Descriptor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"
#include "tests/support/WaitUntil.h"

#include <csignal>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>

namespace parvex::platform {
namespace {

using Ending = ProcessResult::Ending;

class LinuxProcessesTest : public testing::Test {
protected:
    ProcessResult shell(std::string script, Command command = {}) {
        command.executable = "/bin/sh";
        command.arguments = {"-c", std::move(script)};
        return processes.run(command);
    }

    int launchErrorOf(const Command& command) {
        return test::thrown<LaunchError>([&] { return processes.run(command); }).code;
    }

    test::TemporaryFolder folder;
    LinuxProcesses processes{{.path = folder / "It's Pro.app/Contents/PlugIns/Extension.appex"}};
};

TEST_F(LinuxProcessesTest, ReportsStreamsAndEnding) {
    const auto result = shell("cat; pwd; echo oops >&2; exit 3", {.workingFolder = folder.path()});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output.bytes, folder.path().string() + "\n");
    EXPECT_EQ(result.error.bytes, "oops\n");
    EXPECT_EQ(shell("echo a; echo b >&2", {.mergesErrorIntoOutput = true}).output.bytes, "a\nb\n");
}

TEST_F(LinuxProcessesTest, LargeStreamsNeverDeadlockAndUnreadInputIsHarmless) {
    const std::string input(3'000'000, 'x');
    const auto result = shell("cat; head -c 200000 /dev/zero >&2", {.standardInput = input, .captureLimit = 200'000});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.bytes.size(), 200'000);
    EXPECT_TRUE(result.output.wasTruncated);
    EXPECT_FALSE(result.error.wasTruncated);
    EXPECT_TRUE(shell("exec <&-", {.standardInput = input}).succeeded());
    EXPECT_TRUE(shell("cat", {.standardInput = ""}).succeeded());
}

TEST_F(LinuxProcessesTest, TheChildInheritsNeitherDescriptorsNorIgnoredSignals) {
    const Descriptor inheritable(::fcntl(STDERR_FILENO, F_DUPFD, 50));
    EXPECT_TRUE(shell("test ! -e /proc/self/fd/" + std::to_string(inheritable.get())).succeeded());

    const auto former = std::signal(SIGPIPE, SIG_IGN);
    const auto result = shell("kill -PIPE $$");
    std::signal(SIGPIPE, former);
    EXPECT_EQ(result.ending, Ending::signalled);
    EXPECT_EQ(result.status, SIGPIPE);
}

TEST_F(LinuxProcessesTest, EndsAToolOnRequestOrAtItsTimeOut) {
    const auto terminated = shell("exec sleep 1000", {.shouldTerminate = [] { return true; }});
    EXPECT_EQ(terminated.ending, Ending::signalled);
    EXPECT_EQ(terminated.status, SIGTERM);
    EXPECT_EQ(shell("trap '' TERM; sleep 1000 & wait", {.timeout = 50ms}).ending, Ending::timedOut);
}

TEST_F(LinuxProcessesTest, SaysWhyALaunchFailed) {
    EXPECT_EQ(launchErrorOf({folder / "missing"}), ENOENT);
    EXPECT_EQ(launchErrorOf({folder.write("plain")}), EACCES);
    EXPECT_EQ(launchErrorOf({"/usr/bin/osascript"}), ENOENT);
    EXPECT_EQ(launchErrorOf({"/bin/true", {std::string(4'000'000, 'x')}}), E2BIG);
    EXPECT_EQ(launchErrorOf({"/bin/true", {std::string("a\0b", 3)}}), EINVAL);
}

TEST_F(LinuxProcessesTest, CanRunOnlyWhatWouldStart) {
    folder.writeExecutable("It's Pro.app/Contents/Helpers/open", "#!/bin/sh\n");
    const struct {
        Path executable;
        bool canRun;
    } cases[] = {
        {"/bin/true", true},
        {folder / "missing", false},
        {folder.write("plain"), false},
        {folder.makeFolder("folder"), false},
        {"/usr/bin/open", true},       // its stand-in
        {"/usr/bin/pluginkit", false}, // a stand-in that is not there
        {"/usr/bin/hdiutil", false},   // no stand-in, whatever lies at its path
    };
    for (const auto& [executable, canRun] : cases) {
        EXPECT_EQ(processes.canRun(executable), canRun) << executable;
    }
}

TEST_F(LinuxProcessesTest, EveryWayOfNamingOpenReachesTheStandIn) {
    const test::ScopedEnvironment environment({{"HOME", folder.path()}, {"ZDOTDIR", folder.path()}});
    folder.write(".zprofile", "PATH=/usr/bin:/bin");
    folder.writeExecutable("It's Pro.app/Contents/Helpers/open", "#!/bin/sh\nprintf '[%s]' \"$@\"");

    EXPECT_EQ(processes.run({"/usr/bin/open", {"a b"}}).output.bytes, "[a b]");
    EXPECT_EQ(shell("true&&/usr/bin/open \"a /usr/bin/open\" 'b'\\'' /usr/bin/open c'").output.bytes,
              "[a /usr/bin/open][b' /usr/bin/open c]");
    EXPECT_EQ(processes.run({"/bin/zsh", {"-lc", "false || open -b 'x'"}}).output.bytes, "[-b][x]");
}

TEST_F(LinuxProcessesTest, ADetachedProgramLeavesNoZombie) {
    processes.launchDetached("/bin/sh", {"-c", "echo $$ >\"$0.new\" && mv \"$0.new\" \"$0\"", folder / "pid"});
    ASSERT_TRUE(test::waitUntil([&] { return folder.exists("pid"); }));
    EXPECT_TRUE(test::waitUntil([child = std::stoi(folder.read("pid"))] { return ::kill(child, 0) != 0; }));
}

TEST_F(LinuxProcessesTest, AToolDiesWithTheProcessThatRunsItHoweverThatEnds) {
    const Path pidFile = folder / "pid";
    const pid_t runner = ::fork();
    if (runner == 0) {
        std::ignore = processes.run(
            {"/bin/sh", {"-c", "echo $$ >\"$0.new\" && mv \"$0.new\" \"$0\" && exec sleep 1000", pidFile}});
        ::_exit(0);
    }
    ASSERT_GT(runner, 0);
    ASSERT_TRUE(test::waitUntil([&] { return folder.exists("pid"); }));
    ::kill(runner, SIGKILL);
    TEMP_FAILURE_RETRY(::waitpid(runner, nullptr, 0));
    EXPECT_TRUE(test::waitUntil([tool = std::stoi(folder.read("pid"))] { return ::kill(tool, 0) != 0; }));
}

} // namespace
} // namespace parvex::platform
