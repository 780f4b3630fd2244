#pragma once

#include "platform/api/Scheduler.h"

namespace parvex::platform {

class SystemLog;

/// The tasks, timers and descriptors of one thread, behind a single descriptor. A program without Qt calls `run`;
/// the application lets Qt watch `descriptor` and call `dispatch`. It sleeps while nothing is due.
class RunLoop final : public Queue {
public:
    /// Exceptions that leave a task are reported to the log.
    explicit RunLoop(SystemLog& log);
    ~RunLoop() override;

    void post(Task task) override;
    Timer after(Seconds delay, Task task) override;
    Timer every(Seconds interval, Task task) override;

    /// Calls the handler whenever the descriptor can be read or has hung up. On the loop's thread only.
    /// The descriptor stays open until the watch is ended.
    Subscription watch(int descriptor, Task handler);

    /// Readable while something is due.
    [[nodiscard]] int descriptor() const;
    /// Runs what is due, without waiting. A task may call it again, as modal dialogs do; no timer or watch is
    /// entered while it is already running.
    void dispatch();

    /// Dispatches until `stop`, which any thread may call. Tasks posted before that still run.
    void run();
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace parvex::platform
