#include "platform/sim/SimulatedScheduler.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <stdexcept>

namespace parvex::platform {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

constexpr Nanoseconds startUptime = 1h;
constexpr Seconds longestDelay = std::chrono::years(100);
constexpr Seconds shortestInterval = 1ms;
/// Lets 69 ms and then 1 ms reach a timer of 0.07 s, which rounding has put a nanosecond later.
constexpr Nanoseconds roundingSlack = 1us;
constexpr int mostTasksInOneMoment = 1'000'000;

/// The nearest whole number that does not compare as less than the delay.
Nanoseconds covering(Seconds delay) {
    delay = delay > 0s ? std::min(delay, longestDelay) : 0s;
    const auto nearest = std::chrono::round<Nanoseconds>(delay);
    return nearest < delay || Seconds(nearest) < delay ? nearest + 1ns : nearest;
}

/// Stands for a thread: each serial queue and each background job has one. The main queue, being re-entrant, has none.
struct Lane {
    bool isBusy = false;
};

/// A point in time by both clocks. A `Date` is too coarse to follow from the uptime alone: rounding could make the
/// difference of two dates fall just short of the delay between them.
struct Moment {
    Nanoseconds uptime{};
    Date earliestDate = Date::min();
};

struct Entry {
    enum class Kind { posted, once, repeating };

    Kind kind = Kind::posted;
    Task task;
    std::shared_ptr<Lane> lane;
    Seconds delay{};
    Moment due;
    bool isRunning = false;
};

} // namespace

/// The clock and everything that waits for it. No task is run or destroyed under the lock, since both call back.
class SimulatedScheduler::Timeline final : public Clock, public std::enable_shared_from_this<Timeline> {
public:
    using Filter = std::function<bool(const Entry&)>;

    Date now() const override {
        const std::scoped_lock lock(mutex_);
        return date();
    }

    Instant uptime() const override {
        const std::scoped_lock lock(mutex_);
        return Instant(now_.uptime);
    }

    Date bootDate() const override {
        const std::scoped_lock lock(mutex_);
        return dateSet_ - Seconds(uptimeWhenSet_);
    }

    void setDate(Date date) {
        const std::scoped_lock lock(mutex_);
        dateSet_ = date;
        uptimeWhenSet_ = now_.uptime;
        now_.earliestDate = Date::min();
        for (const auto& entry : entries_) {
            entry->due.earliestDate = Date::min();
        }
    }

    Nanoseconds uptimeAfter(Seconds duration) const { return uptime().time_since_epoch() + covering(duration); }

    void skipTo(Nanoseconds uptime) {
        const std::scoped_lock lock(mutex_);
        now_.uptime = std::max(now_.uptime, uptime);
    }

    void skip(Seconds duration) {
        const std::scoped_lock lock(mutex_);
        now_ = momentAfter(duration);
    }

    void post(std::shared_ptr<Lane> lane, Task task) { add({Entry::Kind::posted, std::move(task), std::move(lane)}); }

    Timer start(Entry::Kind kind, std::shared_ptr<Lane> lane, Seconds delay, Task task) {
        delay = kind == Entry::Kind::repeating ? std::max(shortestInterval, delay) : delay;
        const std::weak_ptr entry = add({kind, std::move(task), std::move(lane), delay});
        return Timer([weakSelf = weak_from_this(), entry] {
            const auto self = weakSelf.lock();
            if (const auto cancelled = entry.lock(); self && cancelled) {
                self->drop([&](const Entry& other) { return &other == cancelled.get(); });
            }
        });
    }

    void drop(const Filter& filter) {
        Entries dropped;
        const std::scoped_lock lock(mutex_);
        for (auto next = entries_.begin(); next != entries_.end();) {
            if (const auto place = next++; filter(**place)) {
                dropped.splice(dropped.end(), entries_, place);
            }
        }
    }

    std::size_t count(const Filter& filter) const {
        const std::scoped_lock lock(mutex_);
        return std::ranges::count_if(entries_, [&](const auto& entry) { return filter(*entry); });
    }

    bool runNext(Nanoseconds limit) {
        return runFirst([&](const Entry& entry) {
            const bool isLaneReady = !entry.lane || (!isHoldingBackground && !entry.lane->isBusy);
            return isLaneReady && !entry.isRunning && entry.due.uptime <= std::max(limit, now_.uptime);
        });
    }

    /// Runs tasks until none is due by the limit, or until the condition holds.
    bool run(Nanoseconds limit, const std::function<bool()>& condition) {
        int tasksInThisMoment = 0;
        while (!condition()) {
            const Instant before = uptime();
            if (!runNext(limit + roundingSlack)) {
                skipTo(limit);
                return condition();
            }
            tasksInThisMoment = uptime() == before ? tasksInThisMoment + 1 : 0;
            if (tasksInThisMoment > mostTasksInOneMoment) {
                throw std::logic_error("Tasks keep posting tasks; the scheduler never becomes idle.");
            }
        }
        return true;
    }

    /// Runs what is due on one lane, held or not.
    void drain(const std::shared_ptr<Lane>& lane) {
        const auto isDue = [&](const Entry& entry) { return entry.lane == lane && entry.due.uptime <= now_.uptime; };
        while (!lane->isBusy && runFirst(isDue)) {
        }
    }

    void runOn(Lane* lane, const Task& task) {
        const ScopeExit leave(
            [this, former = std::exchange(isOnMainQueue, lane == nullptr)] { isOnMainQueue = former; });
        bool isMainQueueBusy = false;
        const ScopedFlag busy(lane != nullptr ? lane->isBusy : isMainQueueBusy);
        task();
    }

    bool isHoldingBackground = false;
    bool isOnMainQueue = true;

private:
    using Entries = std::list<std::shared_ptr<Entry>>;

    Date date() const { return std::max(dateSet_ + Seconds(now_.uptime - uptimeWhenSet_), now_.earliestDate); }

    Moment momentAfter(Seconds delay) const {
        const Nanoseconds length = covering(delay);
        Date earliest = date() + Seconds(length);
        if (earliest - date() < Seconds(length)) {
            earliest = Date(Seconds(std::nextafter(earliest.time_since_epoch().count(), HUGE_VAL)));
        }
        return {now_.uptime + length, earliest};
    }

    std::shared_ptr<Entry> add(Entry contents) {
        auto entry = std::make_shared<Entry>(std::move(contents));
        const std::scoped_lock lock(mutex_);
        insert(entry);
        return entry;
    }

    void insert(const std::shared_ptr<Entry>& entry) {
        entry->due = momentAfter(entry->delay);
        const auto last = std::find_if(entries_.rbegin(), entries_.rend(),
                                       [&](const auto& other) { return other->due.uptime <= entry->due.uptime; });
        entries_.insert(last.base(), entry);
    }

    std::shared_ptr<Entry> takeFirst(const Filter& filter) {
        const std::scoped_lock lock(mutex_);
        const auto place = std::ranges::find_if(entries_, [&](const auto& entry) { return filter(*entry); });
        if (place == entries_.end()) {
            return nullptr;
        }
        auto entry = std::move(*place);
        entries_.erase(place);
        now_ = {std::max(now_.uptime, entry->due.uptime), std::max(now_.earliestDate, entry->due.earliestDate)};
        if (entry->kind == Entry::Kind::repeating) {
            insert(entry);
        }
        return entry;
    }

    bool runFirst(const Filter& filter) {
        const auto entry = takeFirst(filter);
        if (entry) {
            const ScopedFlag running(entry->isRunning);
            runOn(entry->lane.get(), entry->task);
        }
        return entry != nullptr;
    }

    mutable std::mutex mutex_;
    Entries entries_; ///< by due time, then by arrival
    Moment now_{startUptime};
    Date dateSet_ = startDate;
    Nanoseconds uptimeWhenSet_ = startUptime;
};

class SimulatedScheduler::SimulatedQueue final : public SerialQueue {
public:
    explicit SimulatedQueue(std::shared_ptr<Timeline> timeline) : timeline_(std::move(timeline)) {}

    ~SimulatedQueue() override {
        isClosing_ = true;
        timeline_->drop(
            [this](const Entry& entry) { return entry.lane == lane_ && entry.kind != Entry::Kind::posted; });
        timeline_->drain(lane_);
    }

    void post(Task task) override { timeline_->post(lane_, std::move(task)); }
    Timer after(Seconds delay, Task task) override { return start(Entry::Kind::once, delay, std::move(task)); }
    Timer every(Seconds interval, Task task) override {
        return start(Entry::Kind::repeating, interval, std::move(task));
    }

    void sync(const Task& task) override {
        timeline_->drain(lane_);
        timeline_->runOn(lane_.get(), task);
    }

private:
    Timer start(Entry::Kind kind, Seconds delay, Task task) {
        return isClosing_ ? Timer() : timeline_->start(kind, lane_, delay, std::move(task));
    }

    std::shared_ptr<Timeline> timeline_;
    std::shared_ptr<Lane> lane_ = std::make_shared<Lane>();
    bool isClosing_ = false;
};

SimulatedScheduler::SimulatedScheduler() : timeline_(std::make_shared<Timeline>()) {}

SimulatedScheduler::~SimulatedScheduler() {
    // A waiting task may own a queue, which in turn keeps the timeline alive.
    timeline_->drop([](const Entry&) { return true; });
}

void SimulatedScheduler::runUntilIdle() {
    advance(0s);
}

void SimulatedScheduler::advance(Seconds duration) {
    timeline_->run(timeline_->uptimeAfter(duration), [] { return false; });
}

bool SimulatedScheduler::advanceUntil(const std::function<bool()>& condition, Seconds limit) {
    return timeline_->run(timeline_->uptimeAfter(limit), condition);
}

bool SimulatedScheduler::runNext() {
    return timeline_->runNext(timeline_->uptimeAfter(0s));
}

void SimulatedScheduler::setDate(Date date) {
    timeline_->setDate(date);
}

void SimulatedScheduler::holdBackground() {
    timeline_->isHoldingBackground = true;
}

void SimulatedScheduler::releaseBackground() {
    timeline_->isHoldingBackground = false;
}

std::size_t SimulatedScheduler::pendingTimerCount() const {
    return timeline_->count([](const Entry& entry) { return entry.kind != Entry::Kind::posted; });
}

bool SimulatedScheduler::isOnMainQueue() const {
    return timeline_->isOnMainQueue;
}

bool SimulatedScheduler::runMainQueueUntil(const std::function<bool()>& isDone) {
    if (!advanceUntil(isDone, 24h)) {
        throw std::logic_error("The main queue waited a day for an answer that never came.");
    }
    return true;
}

void SimulatedScheduler::post(Task task) {
    timeline_->post(nullptr, std::move(task));
}

Timer SimulatedScheduler::after(Seconds delay, Task task) {
    return timeline_->start(Entry::Kind::once, nullptr, delay, std::move(task));
}

Timer SimulatedScheduler::every(Seconds interval, Task task) {
    return timeline_->start(Entry::Kind::repeating, nullptr, interval, std::move(task));
}

const Clock& SimulatedScheduler::clock() const {
    return *timeline_;
}

std::unique_ptr<SerialQueue> SimulatedScheduler::makeQueue(std::string label) {
    queueLabels.push_back(std::move(label));
    return std::make_unique<SimulatedQueue>(timeline_);
}

void SimulatedScheduler::background(Task job) {
    timeline_->post(std::make_shared<Lane>(), std::move(job));
}

void SimulatedScheduler::pause(Seconds duration) {
    pauses.push_back(duration);
    timeline_->skip(duration);
    if (afterPause) {
        afterPause();
    }
}

} // namespace parvex::platform
