#include "platform/linux/core/Spawn.h"

#include "platform/linux/core/Descriptor.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"

#include <array>
#include <csignal>
#include <sstream>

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
    std::array<char, 512> buffer{};
    for (ssize_t count = 0; (count = TEMP_FAILURE_RETRY(::read(reading.get(), buffer.data(), buffer.size()))) > 0;) {
        started.output.append(buffer.data(), static_cast<std::size_t>(count));
    }
    TEMP_FAILURE_RETRY(::waitpid(started.child, &started.status, 0));
    // pid (comm) state parent group session ...
    std::istringstream fields(started.output.substr(started.output.find(") ") + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent >> started.group >> started.session;
    return started;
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

} // namespace
} // namespace parvex::platform
