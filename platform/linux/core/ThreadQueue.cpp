#include "platform/linux/core/ThreadQueue.h"

#include <future>

#include <pthread.h>

namespace parvex::platform {

namespace {

thread_local const RunLoop* currentLoop = nullptr;

/// The end of a label is what tells queues apart.
std::string threadName(const std::string& label) {
    constexpr std::size_t longestName = 15;
    return label.substr(label.rfind('.') + 1, longestName);
}

} // namespace

ThreadQueue::ThreadQueue(std::string label, SystemLog& log) : label_(std::move(label)), log_(log) {}

ThreadQueue::~ThreadQueue() {
    if (!isStarted()) {
        return;
    }
    *isClosed_ = true;
    loop_->stop();
    if (isCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void ThreadQueue::post(Task task) {
    loop().post(std::move(task));
}

Timer ThreadQueue::after(Seconds delay, Task task) {
    return loop().after(delay, unlessClosed(std::move(task)));
}

Timer ThreadQueue::every(Seconds interval, Task task) {
    return loop().every(interval, unlessClosed(std::move(task)));
}

void ThreadQueue::sync(const Task& task) {
    RunLoop& target = loop();
    if (isCurrent()) {
        task();
        return;
    }
    const auto work = std::make_shared<std::packaged_task<void()>>(std::cref(task));
    auto outcome = work->get_future();
    target.post([work] { (*work)(); });
    outcome.get();
}

RunLoop& ThreadQueue::loop() {
    std::call_once(started_, [this] {
        loop_ = std::make_shared<RunLoop>(log_);
        thread_ = std::thread([loop = loop_, name = threadName(label_)] {
            ::pthread_setname_np(::pthread_self(), name.c_str());
            currentLoop = loop.get();
            loop->run();
        });
    });
    return *loop_;
}

bool ThreadQueue::isCurrent() const {
    return currentLoop == loop_.get();
}

Task ThreadQueue::unlessClosed(Task task) const {
    return [isClosed = isClosed_, task = std::move(task)] {
        if (!*isClosed) {
            task();
        }
    };
}

} // namespace parvex::platform
