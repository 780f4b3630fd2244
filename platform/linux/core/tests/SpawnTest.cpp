#include "platform/linux/core/Spawn.h"

#include "platform/linux/core/Descriptor.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"

#include <array>
#include <csignal>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace parvex::platform {
namespace {

using Grouping = SpawnOptions::Grouping;

struct Started {
    pid_t child = 0;
    pid_t group = 0;
    pid_t session = 0;
    std::string output;
    int status = 0;
};

/// What the children write into a pipe until the last of them closes it.
std::string drained(const Descriptor& reading) {
    std::string text;
    std::array<char, 512> buffer{};
    for (ssize_t count = 0; (count = TEMP_FAILURE_RETRY(::read(reading.get(), buffer.data(), buffer.size()))) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
}

/// Runs a shell that tells its group and session and then sends itself a signal that we ignore.
Started start(const SpawnOptions& baseOptions, int inherited) {
    std::array<int, 2> pipe{};
    EXPECT_EQ(::pipe2(pipe.data(), O_CLOEXEC), 0);
    const Descriptor reading(pipe[0]);
    Descriptor writing(pipe[1]);
    SpawnOptions options = baseOptions;
    options.output = writing.get();
    const std::string script = "test -e /proc/self/fd/" + std::to_string(inherited) +
                               " && echo inherited; read -r stat </proc/self/stat; echo \"$stat\"; kill -PIPE $$";
    Started started{.child = spawn({"/bin/sh", {"-c", script}}, options)};
    writing.reset();
    started.output = drained(reading);
    TEMP_FAILURE_RETRY(::waitpid(started.child, &started.status, 0));
    // pid (comm) state parent group session ...
    std::istringstream fields(started.output.substr(started.output.find(") ") + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent >> started.group >> started.session;
    return started;
}

/// Closes some of our standard streams while it lives, as in a process started without them.
class ClosedStreams {
public:
    explicit ClosedStreams(const std::vector<int>& streams) {
        for (const int stream : streams) {
            saved_.emplace_back(stream, Descriptor(::fcntl(stream, F_DUPFD_CLOEXEC, 10)));
            ::close(stream);
        }
    }
    ClosedStreams(const ClosedStreams&) = delete;
    ClosedStreams& operator=(const ClosedStreams&) = delete;
    ~ClosedStreams() {
        for (const auto& [stream, copy] : saved_) {
            ::dup2(copy.get(), stream);
        }
    }

private:
    std::vector<std::pair<int, Descriptor>> saved_;
};

/// What a shell writes to its error stream, the one stream that it is given.
std::string errorStreamOf(const std::string& script) {
    std::array<int, 2> pipe{};
    EXPECT_EQ(::pipe2(pipe.data(), O_CLOEXEC), 0);
    const Descriptor reading(pipe[0]);
    Descriptor writing(pipe[1]);
    const pid_t child = spawn({"/bin/sh", {"-c", script}}, {.error = writing.get()});
    writing.reset();
    std::string text = drained(reading);
    TEMP_FAILURE_RETRY(::waitpid(child, nullptr, 0));
    return text;
}

TEST(SpawnTest, EveryKindOfChildHasItsGroupAndNoneOfOurDescriptorsOrIgnoredSignals) {
    const Descriptor inheritable(::fcntl(STDERR_FILENO, F_DUPFD, 50));
    const auto former = std::signal(SIGPIPE, SIG_IGN);
    for (const bool endsWithParent : {false, true}) {
        for (const Grouping grouping : {Grouping::ours, Grouping::ownGroup, Grouping::ownSession}) {
            SCOPED_TRACE(testing::Message()
                         << "grouping " << static_cast<int>(grouping) << ", ends with parent " << endsWithParent);
            const Started started = start({.grouping = grouping, .endsWithParent = endsWithParent}, inheritable.get());
            EXPECT_EQ(started.output.find("inherited"), std::string::npos) << started.output;
            EXPECT_TRUE(WIFSIGNALED(started.status) && WTERMSIG(started.status) == SIGPIPE) << started.status;
            EXPECT_EQ(started.group, grouping == Grouping::ours ? ::getpgrp() : started.child);
            EXPECT_EQ(started.session, grouping == Grouping::ownSession ? started.child : ::getsid(0));
        }
    }
    std::signal(SIGPIPE, former);
}

TEST(SpawnTest, SaysWhyTheProgramDidNotStartWhateverTheKindOfChild) {
    const test::TemporaryFolder folder;
    for (const bool endsWithParent : {false, true}) {
        const SpawnOptions options{.grouping = Grouping::ownSession, .endsWithParent = endsWithParent};
        EXPECT_EQ(test::thrown<LaunchError>([&] { return spawn({folder / "missing"}, options); }).code, ENOENT);
        EXPECT_EQ(test::thrown<LaunchError>([&] { return spawn({"/bin/true", {}, folder / "missing"}, options); }).code,
                  ENOENT);
    }
}

TEST(SpawnTest, AProcessStartedWithoutSomeStandardStreamsHearsWhyAProgramDidNotStartAndHandsOnTheStreamsItChose) {
    const test::TemporaryFolder folder;
    for (const auto& streams : std::to_array<std::vector<int>>({
             {STDIN_FILENO, STDOUT_FILENO},
             {STDOUT_FILENO, STDERR_FILENO},
             {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
         })) {
        SCOPED_TRACE(testing::PrintToString(streams));
        int code = 0;
        std::string heard;
        {
            // The report from the child, and the pipe of the error stream, take the places of the closed streams.
            const ClosedStreams closed(streams);
            try {
                static_cast<void>(spawn({folder / "missing"}, {}));
            } catch (const LaunchError& error) {
                code = error.code;
            }
            heard = errorStreamOf("test -e /dev/stdin && test -e /dev/stdout && echo heard >&2");
        }
        EXPECT_EQ(code, ENOENT);
        EXPECT_EQ(heard, "heard\n");
    }
}

} // namespace
} // namespace parvex::platform
