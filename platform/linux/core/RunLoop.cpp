#include "platform/linux/core/RunLoop.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/SystemCalls.h"
#include "platform/linux/core/Descriptor.h"
#include "platform/linux/core/RunTask.h"

#include <array>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>

namespace parvex::platform {

namespace {

constexpr Seconds longestDelay = std::chrono::years(100);
constexpr Seconds shortestInterval = 1ms;
constexpr std::size_t mostEventsInOneRound = 64;
/// In place of a watch's number, for the loop's own two descriptors.
constexpr std::uint64_t noWatch = 0;

Instant::duration clockDuration(Seconds duration, Seconds shortest = 0s) {
    return std::chrono::ceil<Instant::duration>(clamped(duration, shortest, longestDelay));
}

bool isReadable(int descriptor, int timeoutMilliseconds) {
    pollfd request{.fd = descriptor, .events = POLLIN};
    return ::poll(&request, 1, timeoutMilliseconds) > 0;
}

/// When something is due; arrival decides between equal times.
struct Turn {
    Instant due;
    std::uint64_t arrival = 0;

    auto operator<=>(const Turn&) const = default;
};

struct Entry {
    Task task;
    std::optional<Instant::duration> interval;
    Turn turn;
    bool isCancelled = false;
};

struct Watch {
    Descriptor descriptor;
    Task handler;
};

} // namespace

/// A task may enter a modal loop, so before each one starts the descriptors are brought in line with what is still
/// waiting, and what is running is taken off them. No task runs or is destroyed under the lock.
struct RunLoop::State : std::enable_shared_from_this<State> {
    explicit State(SystemLog& systemLog) : log(systemLog) {
        listen(wakeUp, noWatch);
        listen(alarm, noWatch);
    }

    void listen(const Descriptor& descriptor, std::uint64_t watchNumber) const {
        epoll_event event{.events = EPOLLIN, .data = {.u64 = watchNumber}};
        checkedCall(::epoll_ctl(poller.get(), EPOLL_CTL_ADD, descriptor.get(), &event), "epoll_ctl");
    }

    void stopListening(const Descriptor& descriptor) const {
        ::epoll_ctl(poller.get(), EPOLL_CTL_DEL, descriptor.get(), nullptr);
    }

    std::weak_ptr<Entry> add(Instant::duration delay, Entry contents) {
        auto entry = std::make_shared<Entry>(std::move(contents));
        std::weak_ptr handle = entry;
        const std::scoped_lock lock(mutex);
        insert(std::move(entry), Instant::clock::now() + delay);
        return handle;
    }

    Timer startTimer(Instant::duration delay, Entry contents) {
        return Timer([weakSelf = weak_from_this(), weakEntry = add(delay, std::move(contents))] {
            const auto self = weakSelf.lock();
            if (const auto entry = weakEntry.lock(); self && entry) {
                const std::scoped_lock lock(self->mutex);
                entry->isCancelled = true;
                self->entries.erase(entry->turn);
                self->updateReadiness();
            }
        });
    }

    void runDueEntries() {
        // What arrives meanwhile waits for the next round, so that nothing starves the window system.
        const Turn end = [&] {
            const std::scoped_lock lock(mutex);
            return Turn{Instant::clock::now(), nextArrival};
        }();
        while (const auto entry = takeFirstBefore(end)) {
            runTask(entry->task, log);
            if (entry->interval) {
                repeat(entry);
            }
        }
    }

    void runReadyWatches() {
        if (watches.empty()) {
            return;
        }
        std::array<epoll_event, mostEventsInOneRound> events;
        const int count = ::epoll_wait(poller.get(), events.data(), events.size(), 0);
        for (int index = 0; index < count; ++index) {
            runWatch(events[index].data.u64);
        }
    }

    void runWatch(std::uint64_t number) {
        const auto found = watches.find(number);
        // An earlier handler of this round may have ended the watch, or read what was there.
        if (found == watches.end() || !isReadable(found->second->descriptor.get(), 0)) {
            return;
        }
        const auto watch = found->second;
        stopListening(watch->descriptor);
        runTask(watch->handler, log);
        if (watch->descriptor) {
            runTask([&] { listen(watch->descriptor, number); }, log);
        }
    }

    void endWatch(std::uint64_t number) {
        const auto ended = watches.extract(number);
        stopListening(ended.mapped()->descriptor);
        ended.mapped()->descriptor.reset();
    }

    std::shared_ptr<Entry> takeFirstBefore(Turn end) {
        const std::scoped_lock lock(mutex);
        if (entries.empty() || entries.begin()->first >= end) {
            return nullptr;
        }
        auto entry = std::move(entries.extract(entries.begin()).mapped());
        updateReadiness();
        return entry;
    }

    void repeat(const std::shared_ptr<Entry>& entry) {
        const std::scoped_lock lock(mutex);
        if (!entry->isCancelled) {
            const auto missedTicks = (Instant::clock::now() - entry->turn.due) / *entry->interval;
            insert(entry, entry->turn.due + (missedTicks + 1) * *entry->interval);
        }
    }

    /// Under the lock.
    void insert(std::shared_ptr<Entry> entry, Instant due) {
        const Turn turn = entry->turn = {due, nextArrival++};
        entries.emplace(turn, std::move(entry));
        updateReadiness();
    }

    /// Under the lock.
    void updateReadiness() {
        const Instant next = entries.empty() ? Instant() : entries.begin()->first.due;
        const bool isDue = !entries.empty() && next <= Instant::clock::now();
        if (std::exchange(isWakeUpRaised, isDue) != isDue) {
            eventfd_t count = 1;
            isDue ? ::eventfd_write(wakeUp.get(), count) : ::eventfd_read(wakeUp.get(), &count);
        }
        if (!isDue && std::exchange(alarmTime, next) != next) {
            // Setting the alarm also silences it, and the time zero turns it off.
            const auto time = next.time_since_epoch();
            const itimerspec setting{.it_value = {.tv_sec = time / 1s, .tv_nsec = (time % 1s) / 1ns}};
            ::timerfd_settime(alarm.get(), TFD_TIMER_ABSTIME, &setting, nullptr);
        }
    }

    SystemLog& log;
    const Descriptor poller{checkedCall(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1")};
    const Descriptor wakeUp{checkedCall(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")};
    const Descriptor alarm{
        checkedCall(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK), "timerfd_create")};

    std::mutex mutex;
    std::map<Turn, std::shared_ptr<Entry>> entries;
    std::uint64_t nextArrival = 0;
    bool isWakeUpRaised = false;
    Instant alarmTime;

    const std::thread::id thread = std::this_thread::get_id();

    // For the loop's thread only.
    NestedLoop nestedLoop;
    std::map<std::uint64_t, std::shared_ptr<Watch>> watches;
    std::uint64_t lastWatchNumber = noWatch;
    bool isStopping = false;
};

RunLoop::RunLoop(SystemLog& log) : state_(std::make_shared<State>(log)) {}

RunLoop::~RunLoop() {
    // What a waiting task owns may use the loop as it goes, so the tasks go while the loop is still whole.
    const auto takeEntries = [this] {
        const std::scoped_lock lock(state_->mutex);
        return std::exchange(state_->entries, {});
    };
    while (!takeEntries().empty()) {
    }
}

void RunLoop::post(Task task) {
    state_->add(0s, {std::move(task)});
}

Timer RunLoop::after(Seconds delay, Task task) {
    return state_->startTimer(clockDuration(delay), {std::move(task)});
}

Timer RunLoop::every(Seconds interval, Task task) {
    const auto period = clockDuration(interval, shortestInterval);
    return state_->startTimer(period, {std::move(task), period});
}

Subscription RunLoop::watch(int descriptor, Task handler) {
    // With a copy of its own the watch cannot be mixed up with a later descriptor that gets the same number.
    Descriptor copy(checkedCall(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0), "fcntl"));
    const std::uint64_t number = ++state_->lastWatchNumber;
    state_->listen(copy, number);
    state_->watches[number] = std::make_shared<Watch>(Watch{std::move(copy), std::move(handler)});
    return Subscription([weakState = std::weak_ptr(state_), number] {
        if (const auto state = weakState.lock()) {
            state->endWatch(number);
        }
    });
}

int RunLoop::descriptor() const {
    return state_->poller.get();
}

void RunLoop::dispatch() {
    const auto state = state_;
    state->runDueEntries();
    state->runReadyWatches();
}

void RunLoop::run() {
    constexpr int forever = -1;
    while (!std::exchange(state_->isStopping, false)) {
        if (isReadable(descriptor(), forever)) {
            dispatch();
        }
    }
}

void RunLoop::setNestedLoop(NestedLoop loop) {
    state_->nestedLoop = std::move(loop);
}

bool RunLoop::runUntil(const std::function<bool()>& isDone) {
    if (state_->nestedLoop) {
        return state_->nestedLoop(isDone);
    }
    constexpr int forever = -1;
    // A stop ends the wait too, and is left for `run` to see.
    while (!isDone() && !state_->isStopping) {
        if (isReadable(descriptor(), forever)) {
            dispatch();
        }
    }
    return isDone();
}

bool RunLoop::isOnItsThread() const {
    return std::this_thread::get_id() == state_->thread;
}

void RunLoop::stop() {
    post([this] { state_->isStopping = true; });
}

} // namespace parvex::platform
