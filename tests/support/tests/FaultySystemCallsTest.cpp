#include "tests/support/SimulatedMachine.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

TEST(FaultySystemCalls, FailsByNameAndByThePathBehindADescriptor) {
    SimulatedMachine machine;
    machine.systemCalls.fail({.call = "write", .path = "index.json", .code = ENOSPC, .skip = 1, .times = 1});
    File other = machine.files.create(machine.disk / "other");
    File index = machine.files.create(machine.disk / "index.json");
    other.write(asBytes("x"));
    index.write(asBytes("a"));
    EXPECT_EQ(thrown<FileError>([&] { index.write(asBytes("b")); }).code, ENOSPC);
    index.write(asBytes("c"));
    EXPECT_EQ(machine.disk.tree(), (Tree{{"home/", ""}, {"index.json", "ac"}, {"other", "x"}, {"tmp/", ""}}));
}

TEST(FaultySystemCalls, EveryCallOfAnOperationGetsItsTurnToFail) {
    std::vector<std::string> outcomes;
    forEveryFailure([&](FailingRun& run) {
        SimulatedMachine machine;
        File file = machine.files.create(machine.disk / "file");
        const bool succeeded = run.attempt(machine.systemCalls, [&] {
            file.write(asBytes("a"));
            file.write(asBytes("b"));
        });
        outcomes.push_back(machine.disk.read("file") + (succeeded ? "" : "!"));
    });
    EXPECT_THAT(outcomes, testing::ElementsAre("!", "a!", "ab"));
}

} // namespace
} // namespace parvex::test
