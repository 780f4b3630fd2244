#pragma once

#include "platform/linux/core/RunLoop.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace parvex::platform {

/// A serial queue that is a thread with a run loop. The thread starts with the first task.
class ThreadQueue final : public SerialQueue {
public:
    ThreadQueue(std::string label, SystemLog& log);
    ~ThreadQueue() override;

    void post(Task task) override;
    Timer after(Seconds delay, Task task) override;
    Timer every(Seconds interval, Task task) override;
    /// From one of the queue's own tasks it runs the task at once.
    void sync(const Task& task) override;

    /// For tasks that watch descriptors.
    [[nodiscard]] RunLoop& loop();
    /// Not while another thread may be handing in the first task.
    [[nodiscard]] bool isStarted() const { return thread_.joinable(); }

private:
    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] Task unlessClosed(Task task) const;

    std::string label_;
    SystemLog& log_;
    std::once_flag started_;
    // Shared with the thread, which outlives the queue when one of its own tasks destroys it.
    std::shared_ptr<RunLoop> loop_;
    std::shared_ptr<std::atomic<bool>> isClosed_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;
};

} // namespace parvex::platform
