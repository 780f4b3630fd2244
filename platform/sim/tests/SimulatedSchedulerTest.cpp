#include "platform/sim/SimulatedScheduler.h"

#include <thread>

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

class SimulatedSchedulerTest : public testing::Test {
protected:
    Task note(char letter) {
        return [this, letter] { trace += letter; };
    }

    SimulatedScheduler scheduler;
    std::string trace;
};

TEST_F(SimulatedSchedulerTest, RunsByDueTimeThenByArrival) {
    const Timer late = scheduler.after(2s, note('d'));
    const Timer tick = scheduler.every(1s, note('t'));
    const Timer immediate = scheduler.after(0s, note('a'));
    Timer cancelled = scheduler.after(1s, note('x'));
    scheduler.background(note('b'));
    scheduler.post(note('c'));
    cancelled.reset();
    EXPECT_EQ(trace, "");

    scheduler.advance(3s);
    EXPECT_EQ(trace, "abctdtt");
    EXPECT_EQ(scheduler.now(), SimulatedScheduler::startDate + 3s);
    EXPECT_EQ(scheduler.pendingTimerCount(), 1);
}

TEST_F(SimulatedSchedulerTest, ADelayHasFullyPassedOnBothClocksWhenItFires) {
    for (int milliseconds = 2; milliseconds < 500; ++milliseconds) {
        const Seconds delay(milliseconds / 1000.0);
        bool hasPassed = false;
        const Timer timer = scheduler.after(delay, [&, date = scheduler.now(), uptime = scheduler.uptime()] {
            hasPassed = scheduler.now() - date >= delay && scheduler.uptime() - uptime >= delay;
        });
        scheduler.advance((milliseconds - 1) * 1ms);
        ASSERT_FALSE(hasPassed) << milliseconds;
        scheduler.advance(1ms);
        ASSERT_TRUE(hasPassed) << milliseconds;
    }
}

TEST_F(SimulatedSchedulerTest, APauseRunsNothingAndMissedTicksAreNotMadeUpFor) {
    const Timer tick = scheduler.every(1s, note('t'));
    scheduler.pause(5s);
    EXPECT_EQ(trace, "");
    scheduler.runUntilIdle();
    EXPECT_EQ(trace, "t");
    EXPECT_THAT(scheduler.pauses, testing::ElementsAre(5s));
}

TEST_F(SimulatedSchedulerTest, SettingTheDateLeavesTimersAlone) {
    const Timer timer = scheduler.after(1s, note('a'));
    scheduler.setDate(referenceDate);
    scheduler.advance(1s);
    EXPECT_EQ(trace, "a");
    EXPECT_EQ(scheduler.now(), referenceDate + 1s);
}

TEST_F(SimulatedSchedulerTest, ATaskMayLetTimePassWithoutBeingReentered) {
    Timer tick;
    tick = scheduler.every(1s, [&] {
        trace += '(';
        scheduler.advance(5s);
        tick.reset();
        trace += ')';
    });
    const Timer inner = scheduler.after(3s, note('a'));
    scheduler.advance(1s);
    EXPECT_EQ(trace, "(a)");
    EXPECT_EQ(scheduler.pendingTimerCount(), 0);
}

TEST_F(SimulatedSchedulerTest, HeldWorkWaitsUnlessItIsWaitedFor) {
    scheduler.holdBackground();
    auto queue = scheduler.makeQueue("test");
    scheduler.background([&] { return scheduler.isOnMainQueue() ? 'm' : 'j'; }, [&](char job) { trace += job; });
    queue->post(note('a'));
    scheduler.advance(1s);
    EXPECT_EQ(trace, "");

    queue->sync(note('b'));
    const Timer dropped = queue->after(0s, note('x'));
    queue->post(note('c'));
    queue.reset();
    EXPECT_EQ(trace, "abc");

    scheduler.releaseBackground();
    scheduler.runUntilIdle();
    EXPECT_EQ(trace, "abcj");
}

TEST_F(SimulatedSchedulerTest, AnExceptionReachesTheTestAndLeavesTheRestInOrder) {
    scheduler.background([] { throw std::runtime_error("broken"); });
    std::thread([&] { scheduler.post(note('a')); }).join();
    EXPECT_THROW(scheduler.runUntilIdle(), std::runtime_error);
    EXPECT_TRUE(scheduler.isOnMainQueue());
    EXPECT_TRUE(scheduler.advanceUntil([&] { return trace == "a"; }));
    EXPECT_FALSE(scheduler.advanceUntil([&] { return trace == "b"; }));
}

} // namespace
} // namespace parvex::platform
