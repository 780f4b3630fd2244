#pragma once

#include "platform/api/Scheduler.h"

#include <mutex>

namespace parvex::input {

/// The one thread on which the taps of the input features run, so that a busy main thread never delays input. It
/// exists from its first client to its last. Any thread but itself.
class InputEventThread {
public:
    explicit InputEventThread(platform::Scheduler& scheduler) : scheduler_(scheduler) {}

    /// Counts a client in; the queue stays until the matching `release`. Waits for a thread that is starting, which it
    /// then shares, and for one that is stopping, which it never does.
    [[nodiscard]] platform::SerialQueue& acquire();
    /// The last one waits for the thread to end.
    void release();

    [[nodiscard]] bool isRunning() const;

private:
    platform::Scheduler& scheduler_;
    mutable std::mutex lock_;
    std::unique_ptr<platform::SerialQueue> thread_;
    std::int64_t activeClientCount_ = 0;
};

} // namespace parvex::input
