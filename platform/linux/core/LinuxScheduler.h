#pragma once

#include "platform/linux/core/RunLoop.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace parvex::platform {

/// Real time and real threads. The main queue is the given loop; each background job gets a thread of its own, since
/// jobs block for long and none may have to wait for another.
class LinuxScheduler final : public Scheduler {
public:
    LinuxScheduler(RunLoop& mainLoop, SystemLog& log);
    ~LinuxScheduler() override;

    /// Blocks until no background job is left, those that they start included. Call it before destroying the services
    /// that jobs use.
    void waitForBackgroundJobs();

    void post(Task task) override;
    Timer after(Seconds delay, Task task) override;
    Timer every(Seconds interval, Task task) override;
    [[nodiscard]] const Clock& clock() const override;
    [[nodiscard]] std::unique_ptr<SerialQueue> makeQueue(std::string label) override;
    using Scheduler::background;
    void background(Task job) override;
    void pause(Seconds duration) override;
    [[nodiscard]] bool isOnMainQueue() const override;
    [[nodiscard]] bool runMainQueueUntil(const std::function<bool()>& isDone) override;

private:
    struct Job {
        std::atomic<bool> isFinished = false;
        std::jthread thread;
    };

    RunLoop& mainLoop_;
    SystemLog& log_;
    std::mutex mutex_;
    std::list<Job> jobs_;
};

} // namespace parvex::platform
