#include "libs/shared-core/LocalDiagnosticLog.h"

#include "libs/foundation/Text.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

using namespace testing;

constexpr Seconds forever{std::numeric_limits<double>::infinity()};

struct DiagnosticLog : Test {
    LocalDiagnosticLog open() { return {machine.scheduler, machine.files, machine.folders, configuration}; }

    void write(LocalDiagnosticLog& log, std::string_view message) {
        log.log(message);
        machine.scheduler.runUntilIdle();
    }

    [[nodiscard]] std::vector<std::string> savedLines() const {
        const std::string contents = machine.disk.read(file);
        const auto lines = text::split(contents, '\n', text::EmptyPieces::drop);
        return {lines.begin(), lines.end()};
    }

    test::SimulatedMachine machine;
    LocalDiagnosticLog::Configuration configuration = LocalDiagnosticLog::Configuration::forApplication(machine.bundle);
    const Path file = machine.folders.applicationSupport / "ParvexPro/diagnostics.log";
};

TEST_F(DiagnosticLog, WritesOneBoundedPrivateLineLater) {
    configuration.maximumMessageCharacters = 5;
    auto log = open();
    log.log("a\r\n\tb\xFF"
            "e\u0301 and more");
    EXPECT_EQ(machine.systemCalls.callCount(), 0);

    const std::string stamp = formatDate(machine.scheduler.now(), "yyyy-MM-dd HH:mm:ss.SSS Z");
    EXPECT_THAT(log.recentLines(1s), ElementsAre(stamp + " Parvex Pro a b\uFFFDe\u0301"));
    EXPECT_EQ(savedLines(), log.recentLines(1s));
    EXPECT_EQ(machine.disk.permissions(file), 0600);
}

TEST_F(DiagnosticLog, KeepsLinesAndTheirTimesAcrossLaunchesAndSkipsDamage) {
    {
        auto log = open();
        write(log, "old");
        machine.scheduler.advance(1h);
        write(log, "recent");
    }
    machine.disk.write(file, "no time stamp\n" + machine.disk.read(file) + "2026-03-01 09:");

    auto log = open();
    write(log, "new");
    EXPECT_THAT(log.recentLines(20min), ElementsAre(EndsWith("recent"), EndsWith("new")));
    EXPECT_THAT(savedLines(), ElementsAre(EndsWith("old"), EndsWith("recent"), EndsWith("new")));
}

TEST_F(DiagnosticLog, BoundsItsEntriesAndSeldomRewrites) {
    configuration.maximumEntries = 10;
    auto log = open();
    for (int number = 1; number <= 55; ++number) {
        write(log, std::to_string(number));
        ASSERT_LE(savedLines().size(), 20);
    }
    const auto lines = log.recentLines(forever);
    ASSERT_THAT(lines, SizeIs(10));
    EXPECT_THAT(lines.front(), EndsWith(" 46"));
    EXPECT_EQ(open().recentLines(forever), lines);
    EXPECT_LE(machine.systemCalls.callCount("renameAt"), 6);
}

TEST_F(DiagnosticLog, BoundsItsFileAndKeepsTheNewestLines) {
    configuration.maximumFileBytes = 1000;
    machine.disk.write(file, std::string(5000, 'x') + "\n");
    auto log = open();
    for (int number = 1; number <= 50; ++number) {
        write(log, std::to_string(number));
        ASSERT_LE(machine.disk.read(file).size(), 1000);
        ASSERT_THAT(savedLines().back(), EndsWith(" " + std::to_string(number)));
    }
    EXPECT_GT(savedLines().size(), 10);
    write(log, std::string(2000, 'x'));
    EXPECT_LE(machine.disk.read(file).size(), 1000);
}

TEST_F(DiagnosticLog, TakesNegativeLimitsAsZero) {
    configuration.maximumEntries = configuration.maximumFileBytes = configuration.maximumMessageCharacters = -1;
    auto log = open();
    write(log, "anything");
    EXPECT_THAT(log.recentLines(forever), IsEmpty());
    EXPECT_THAT(savedLines(), IsEmpty());
}

TEST_F(DiagnosticLog, NeverWritesThroughALink) {
    for (const Path& link : {file, parentFolder(file)}) {
        machine.disk.remove(parentFolder(file));
        const Path outside = machine.disk.write("outside/diagnostics.log", "untouched");
        machine.disk.makeLink(link, link == file ? outside : parentFolder(outside));
        auto log = open();
        write(log, "kept in memory");
        EXPECT_THAT(log.recentLines(forever), SizeIs(1));
        EXPECT_EQ(machine.disk.read(outside), "untouched");
    }
}

TEST_F(DiagnosticLog, MakesNoFolderThroughALinkSlippedInAfterItsCheck) {
    const Path support = machine.folders.applicationSupport;
    machine.disk.remove(support);
    const Path outside = machine.disk.makeFolder("outside");
    machine.systemCalls.fail(
        {.call = "makeFolderAt", .code = 0, .times = 1, .action = [&] { machine.disk.makeLink(support, outside); }});
    auto log = open();
    write(log, "kept in memory");
    EXPECT_THAT(log.recentLines(forever), SizeIs(1));
    EXPECT_THAT(machine.files.list(outside), IsEmpty());
}

TEST_F(DiagnosticLog, CatchesUpAfterAFullDiskOrADeletedFile) {
    auto log = open();
    write(log, "first");
    machine.systemCalls.fail({.call = "write", .code = ENOSPC, .times = 1});
    write(log, "second");
    write(log, "third");
    EXPECT_THAT(savedLines(), SizeIs(3));

    machine.disk.remove(parentFolder(file));
    write(log, "fourth");
    EXPECT_THAT(savedLines(), SizeIs(4));
}

} // namespace
} // namespace parvex
