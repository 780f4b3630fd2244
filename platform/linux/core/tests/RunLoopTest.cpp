#include "platform/linux/core/RunLoop.h"

#include "platform/linux/core/Descriptor.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/support/WaitUntil.h"

#include <future>

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/eventfd.h>

namespace parvex::platform {
namespace {

class RunLoopTest : public testing::Test {
protected:
    Task note(char letter) {
        return [this, letter] { trace += letter; };
    }

    bool isReadable() const {
        pollfd request{.fd = loop.descriptor(), .events = POLLIN};
        return ::poll(&request, 1, 0) > 0;
    }

    SimulatedSystemLog log;
    RunLoop loop{log};
    LinuxScheduler scheduler{loop, log};
    std::string trace;
};

TEST_F(RunLoopTest, IsReadableOnlyWhileSomethingIsDue) {
    const Timer distant = loop.after(Seconds(1e300), note('x'));
    EXPECT_FALSE(isReadable());
    loop.after(0s, note('x')).reset();
    EXPECT_FALSE(isReadable());

    loop.post([&] { loop.post(note('a')); });
    loop.dispatch();
    EXPECT_EQ(trace, "");
    EXPECT_TRUE(isReadable());
    loop.dispatch();

    const Timer soon = loop.after(1ms, note('b'));
    EXPECT_TRUE(test::waitUntil([&] { return isReadable(); }));
    loop.dispatch();
    EXPECT_EQ(trace, "ab");
    EXPECT_FALSE(isReadable());
}

TEST_F(RunLoopTest, ARepeatingTimerCanEndItself) {
    const Instant start = scheduler.uptime();
    Timer timer;
    timer = loop.every(2ms, [&] {
        if ((trace += 't') == "ttt") {
            timer.reset();
            loop.stop();
        }
    });
    loop.run();
    EXPECT_EQ(trace, "ttt");
    EXPECT_GE(scheduler.uptime() - start, 6ms);
}

TEST_F(RunLoopTest, AModalTaskSeesOtherWorkButIsNotReentered) {
    const Descriptor event(::eventfd(1, 0));
    const Subscription watch = loop.watch(event.get(), [&] {
        trace += '(';
        EXPECT_FALSE(isReadable());
        loop.post([&] {
            EXPECT_TRUE(isReadable());
            loop.dispatch();
            trace += 'b';
        });
        loop.post(note('a'));
        loop.dispatch();
        trace += ')';
    });
    loop.dispatch();
    EXPECT_EQ(trace, "(ab)");
    EXPECT_TRUE(isReadable());
}

TEST_F(RunLoopTest, AWatchThatWasEndedInTheSameRoundDoesNotRun) {
    const Descriptor event(::eventfd(1, 0));
    std::vector<Subscription> watches;
    for (int count = 0; count < 2; ++count) {
        watches.push_back(loop.watch(event.get(), [&] {
            watches.clear();
            trace += 'w';
        }));
    }
    loop.dispatch();
    EXPECT_EQ(trace, "w");
    EXPECT_FALSE(isReadable());
}

TEST_F(RunLoopTest, AnExceptionIsLoggedAndTheLoopGoesOn) {
    loop.post([] { throw std::runtime_error("secret"); });
    loop.post(note('a'));
    loop.dispatch();
    EXPECT_EQ(trace, "a");
    EXPECT_THAT(log.messages(), testing::ElementsAre("task failed error=<private>"));
}

using LinuxSchedulerTest = RunLoopTest;

TEST_F(LinuxSchedulerTest, ASerialQueueKeepsOrderAndFinishesItsTasksWhenDestroyed) {
    auto queue = scheduler.makeQueue("test");
    queue->post(note('a'));
    queue->sync([&] { queue->sync(note('b')); });
    EXPECT_EQ(trace, "ab");
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("broken"); }), std::runtime_error);

    const Timer dropped = queue->after(1h, note('x'));
    queue->post(note('c'));
    queue.reset();
    EXPECT_EQ(trace, "abc");
}

TEST_F(LinuxSchedulerTest, AQueueMayBeDestroyedByItsOwnTask) {
    auto queue = scheduler.makeQueue("test");
    std::promise<void> posted;
    std::atomic<bool> isGone = false;
    queue->post([&] {
        posted.get_future().wait();
        queue.reset();
        isGone = true;
    });
    posted.set_value();
    EXPECT_TRUE(test::waitUntil([&] { return isGone.load(); }));
}

TEST_F(LinuxSchedulerTest, BackgroundJobsRunSideBySideAndCanBeWaitedFor) {
    std::promise<char> letter;
    scheduler.background([&] { return letter.get_future().get(); }, [&](char result) { trace += result; });
    scheduler.background([&] { scheduler.background([&] { letter.set_value('a'); }); });
    scheduler.waitForBackgroundJobs();
    EXPECT_EQ(trace, "");
    loop.dispatch();
    EXPECT_EQ(trace, "a");
}

} // namespace
} // namespace parvex::platform
