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

    /// Lets a wait on the loop's thread go on as a modal dialog does. A host that drives the loop from its own
    /// event loop (Qt) gives that loop here, so its windows paint meanwhile; by default the loop dispatches alone.
    /// The host's loop gives false when the host quits before the condition holds.
    using NestedLoop = std::function<bool(const std::function<bool()>& isDone)>;
    void setNestedLoop(NestedLoop loop);
    /// On the loop's thread only: dispatches until the condition holds, which is tested after each task.
    /// False when `stop` (or the host's quitting) came first.
    [[nodiscard]] bool runUntil(const std::function<bool()>& isDone);
    /// True on the thread that made the loop.
    [[nodiscard]] bool isOnItsThread() const;

    /// Dispatches until `stop`, which any thread may call. Tasks posted before that still run.
    void run();
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace parvex::platform
