#include "platform/linux/core/LinuxScheduler.h"

#include "platform/linux/core/RunTask.h"
#include "platform/linux/core/ThreadQueue.h"

#include <ctime>

namespace parvex::platform {

namespace {

class SystemClock final : public Clock {
public:
    Date now() const override { return std::chrono::system_clock::now(); }
    Instant uptime() const override { return Instant::clock::now(); }

    Date bootDate() const override {
        // Unlike the uptime, this clock also runs during sleep.
        timespec sinceBoot{};
        ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
        return now() - Seconds(sinceBoot.tv_sec * 1s + sinceBoot.tv_nsec * 1ns);
    }
};

} // namespace

LinuxScheduler::LinuxScheduler(RunLoop& mainLoop, SystemLog& log) : mainLoop_(mainLoop), log_(log) {}

LinuxScheduler::~LinuxScheduler() {
    waitForBackgroundJobs();
}

void LinuxScheduler::waitForBackgroundJobs() {
    const auto takeJobs = [this] {
        const std::scoped_lock lock(mutex_);
        return std::exchange(jobs_, {});
    };
    // Destroying a job waits for its thread.
    while (!takeJobs().empty()) {
    }
}

void LinuxScheduler::post(Task task) {
    mainLoop_.post(std::move(task));
}

Timer LinuxScheduler::after(Seconds delay, Task task) {
    return mainLoop_.after(delay, std::move(task));
}

Timer LinuxScheduler::every(Seconds interval, Task task) {
    return mainLoop_.every(interval, std::move(task));
}

const Clock& LinuxScheduler::clock() const {
    static const SystemClock systemClock;
    return systemClock;
}

std::unique_ptr<SerialQueue> LinuxScheduler::makeQueue(std::string label) {
    return std::make_unique<ThreadQueue>(std::move(label), log_);
}

void LinuxScheduler::background(Task job) {
    const std::scoped_lock lock(mutex_);
    jobs_.remove_if([](const Job& other) { return other.isFinished.load(); });
    Job& slot = jobs_.emplace_back();
    slot.thread = std::jthread([this, &slot, job = std::move(job)]() mutable {
        runTask(job, log_);
        job = nullptr;
        slot.isFinished = true;
    });
}

void LinuxScheduler::pause(Seconds duration) {
    std::this_thread::sleep_for(duration);
}

bool LinuxScheduler::isOnMainQueue() const {
    return mainLoop_.isOnItsThread();
}

bool LinuxScheduler::runMainQueueUntil(const std::function<bool()>& isDone) {
    return mainLoop_.runUntil(isDone);
}

} // namespace parvex::platform
