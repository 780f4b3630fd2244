#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"
#include "libs/foundation/Time.h"

#include <exception>
#include <optional>
#include <string>
#include <type_traits>

namespace parvex::platform {

using Task = std::function<void()>;

/// A wait of the main thread that ended before its answer came, because the program is quitting.
class AbandonedWait : public Error {
public:
    AbandonedWait() : Error(genericErrorDescription("AbandonedWait", "quitting")) {}
};

/// A pending timer. Once it is reset or destroyed its task does not start again; the task may do that itself.
using Timer = Subscription;

/// Any thread.
class Clock : public Interface {
public:
    [[nodiscard]] virtual Date now() const = 0;
    [[nodiscard]] virtual Instant uptime() const = 0;
    [[nodiscard]] virtual Date bootDate() const = 0;
};

/// Runs tasks one after another, in order, and never inside the call that hands them in. Any thread may do that.
/// An exception that leaves a task is logged and goes no further.
class Queue : public Interface {
public:
    virtual void post(Task task) = 0;
    virtual Timer after(Seconds delay, Task task) = 0;
    /// First after one interval. Ticks that were missed are not made up for.
    virtual Timer every(Seconds interval, Task task) = 0;
};

/// A queue off the main thread. Destroying it drops its timers and waits for the tasks already posted.
class SerialQueue : public Queue {
public:
    /// Runs the task after those already posted and waits for it; its exception reaches the caller.
    virtual void sync(const Task& task) = 0;
};

/// The source of all time and all threads. As a `Queue` it is the main thread's, which keeps running while a menu is
/// open and inside modal dialogs.
class Scheduler : public Queue {
public:
    [[nodiscard]] virtual const Clock& clock() const = 0;
    [[nodiscard]] Date now() const { return clock().now(); }
    [[nodiscard]] Instant uptime() const { return clock().uptime(); }

    [[nodiscard]] virtual std::unique_ptr<SerialQueue> makeQueue(std::string label) = 0;

    /// Runs a job on some other thread; it may block. The machine waits for such jobs before its services go.
    virtual void background(Task job) = 0;

    /// Blocks the calling thread. No task of its queue runs meanwhile.
    virtual void pause(Seconds duration) = 0;

    /// True on the main thread, outside its background jobs and serial queues.
    [[nodiscard]] virtual bool isOnMainQueue() const = 0;

    /// Main thread only. Lets the main queue and the windows go on, as a modal dialog does, until the condition holds;
    /// it is tested after each task. False when the program quits first, which ends every such wait.
    [[nodiscard]] virtual bool runMainQueueUntil(const std::function<bool()>& isDone) = 0;

    /// Gives what `job` gives, or throws what it throws. On the main thread the job runs in the background and posts
    /// its answer back, while the caller waits as for a dialog: the program paints and answers, and may re-enter the
    /// caller. Elsewhere the job runs in place. For calls that can wait for a person, such as a keychain that asks.
    /// When the program quits during the wait, it throws `AbandonedWait` at once; the job, which must own all that it
    /// uses, goes on alone, and its late answer is dropped.
    template <class Job>
    [[nodiscard]] auto await(Job job) -> std::invoke_result_t<Job&> {
        using Result = std::invoke_result_t<Job&>;
        if (!isOnMainQueue()) {
            return job();
        }
        struct Answer {
            std::optional<Result> result;
            std::exception_ptr error;
        };
        const auto answer = std::make_shared<std::optional<Answer>>();
        background([this, answer, job = std::move(job)]() mutable {
            Answer given;
            try {
                given.result.emplace(job());
            } catch (...) {
                given.error = std::current_exception();
            }
            post([answer, given = std::move(given)]() mutable { answer->emplace(std::move(given)); });
        });
        if (!runMainQueueUntil([&] { return answer->has_value(); })) {
            throw AbandonedWait();
        }
        if ((*answer)->error) {
            std::rethrow_exception((*answer)->error);
        }
        return std::move(*(*answer)->result);
    }

    /// Runs `job` in the background and hands its result to `completion` on the main thread.
    template <class Job, class Completion>
    void background(Job job, Completion completion) {
        background([this, job = std::move(job), completion = std::move(completion)]() mutable {
            post([result = job(), completion = std::move(completion)]() mutable { completion(std::move(result)); });
        });
    }
};

} // namespace parvex::platform
