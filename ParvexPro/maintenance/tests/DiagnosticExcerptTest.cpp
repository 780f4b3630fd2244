#include "ParvexPro/maintenance/DiagnosticExcerpt.h"

#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::maintenance {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class DiagnosticExcerptTest : public testing::Test {
protected:
    void write(int count, std::string_view message) {
        for (int number = 1; number <= count; ++number) {
            log.log(fmt::format("{} #{}.", message, number));
        }
        machine.scheduler.runUntilIdle();
    }

    std::string excerpt() { return recentDiagnosticLogExcerpt(log, "Parvex Pro", machine.scheduler.now()); }

    test::SimulatedMachine machine;
    LocalDiagnosticLog log{machine.scheduler, machine.files, machine.folders,
                           LocalDiagnosticLog::Configuration::forApplication(machine.bundle)};
};

TEST_F(DiagnosticExcerptTest, AnEmptyLogSaysSo) {
    EXPECT_THAT(excerpt(), AllOf(HasSubstr("Generated: 2026-03-01 09:30:00 +0000\n"), HasSubstr("Window used: 20m\n"),
                                 EndsWith("\n(No matching Parvex Pro log entries were found.)\n")));
}

TEST_F(DiagnosticExcerptTest, TheDayIsUsedOnlyWhileTheLastMinutesHaveTooFewLines) {
    write(2, "old");
    machine.scheduler.advance(21min);
    write(79, "recent");
    EXPECT_THAT(excerpt(), HasSubstr("Window used: 24h\nIncluded lines: 81\n"));
    write(1, "recent");
    EXPECT_THAT(excerpt(), HasSubstr("Window used: 20m\nIncluded lines: 80\n"));
}

TEST_F(DiagnosticExcerptTest, OnlyTheNewestOfRepeatingLinesStay) {
    write(1, R"(controller init reason="copy recent logs")");
    write(5, "controller init");
    write(6, "handleDisplayReconfiguration restored immediately");
    EXPECT_THAT(excerpt(), AllOf(HasSubstr("Included lines: 6\nHidden repetitive/stale lines: 6\n"),
                                 HasSubstr("init #4."), Not(HasSubstr("init #3.")), Not(HasSubstr("omitted"))));
}

TEST_F(DiagnosticExcerptTest, TheOldestLinesGoFirst) {
    write(200, "x");
    EXPECT_THAT(excerpt(), AllOf(HasSubstr("Included lines: 180\n"), HasSubstr("[Older log lines omitted"),
                                 Not(HasSubstr("#20.")), EndsWith("#200.")));

    const std::vector<std::string> lines{"aaa", "äää", "ccc"};
    for (const auto& [budget, count] : std::map<std::size_t, std::size_t>{{11, 3}, {10, 2}, {7, 2}, {6, 1}, {1, 1}}) {
        EXPECT_EQ(trimDiagnosticLinesToCharacterBudget(lines, budget).size(), count) << budget;
    }
}

} // namespace
} // namespace parvex::maintenance
