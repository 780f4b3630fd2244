#pragma once

#include "platform/api/Scheduler.h"

namespace parvex::platform {

/// Virtual time, and no threads: the main queue, serial queues and background jobs all run on the test's own thread,
/// in the order they fall due, when the test calls `runUntilIdle` or `advance`. A task may call those again, as a modal
/// dialog would. An exception that leaves a task reaches the test. Real threads may hand in tasks and read the clock.
class SimulatedScheduler final : public Scheduler {
public:
    /// 2026-03-01T09:30:00Z, an hour after the machine was started.
    static constexpr Date startDate{Seconds{1'772'357'400}};

    SimulatedScheduler();
    ~SimulatedScheduler() override;

    /// Runs what is due now, and what that posts in turn. Time stands still.
    void runUntilIdle();
    /// Lets time pass, running every task at the moment it falls due.
    void advance(Seconds duration);
    /// Lets time pass until the condition holds; false when it did not within the limit.
    [[nodiscard]] bool advanceUntil(const std::function<bool()>& condition, Seconds limit = 1h);
    /// Runs the one task that is due first, for a look between two steps; false when none is due.
    bool runNext();

    /// Sets the calendar, as the user might. Uptime and timers are not affected.
    void setDate(Date date);

    /// Keeps background jobs and serial queues from running, as if they were slow. Waiting for a queue overrides it.
    void holdBackground();
    /// They run when the test next lets tasks run.
    void releaseBackground();

    /// Timers of all queues that are still to fire.
    [[nodiscard]] std::size_t pendingTimerCount() const;
    /// False inside a background job or a serial queue's task.
    [[nodiscard]] bool isOnMainQueue() const override;
    /// Lets time pass, as it does while a person answers; a wait that nothing ends in a day is a fault of the test.
    [[nodiscard]] bool runMainQueueUntil(const std::function<bool()>& isDone) override;

    void post(Task task) override;
    Timer after(Seconds delay, Task task) override;
    Timer every(Seconds interval, Task task) override;
    [[nodiscard]] const Clock& clock() const override;
    [[nodiscard]] std::unique_ptr<SerialQueue> makeQueue(std::string label) override;
    using Scheduler::background;
    void background(Task job) override;
    /// Moves time without running anything.
    void pause(Seconds duration) override;

    std::vector<Seconds> pauses;
    /// Called at the end of every pause, to change the world under code that polls it.
    Task afterPause;
    std::vector<std::string> queueLabels;

private:
    class Timeline;
    class SimulatedQueue;

    std::shared_ptr<Timeline> timeline_;
};

} // namespace parvex::platform
