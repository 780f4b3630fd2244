#pragma once

#include "libs/crypto/AesGcm.h"
#include "platform/api/Scheduler.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace parvex::safes {

/// Seals or opens chunks side by side on background jobs, and writes them in the order they came in. The calling
/// thread fills the buffers; `transform` and `write` run on any thread and touch nothing but their slot and what its
/// context holds. Writes go one at a time, in order, and none follows one that failed. A few slots bound the memory.
/// The caller never waits for a job that has not started: it does such a step itself, so the work gets done however
/// late the scheduler runs the jobs. One calling thread.
template <class Context>
class ChunkPipeline {
public:
    struct Slot {
        crypto::SecretBytes buffer;
        crypto::AesGcm cipher;
        Bytes binding;
        Context context{};
    };

    /// May throw; the exception reaches the caller when the slot is finished, and no later slot is written.
    using Step = std::function<void(Slot&)>;

    /// At most that many slots, fewer when they would take more than the memory budget. Buffers and jobs come when
    /// they are first needed, so that small files cost no more than they did on one thread.
    ChunkPipeline(platform::Scheduler& scheduler, const crypto::SecretBytes& key, std::size_t slotSize, Step transform,
                  Step write)
        : scheduler_(scheduler),
          slotSize_(slotSize),
          state_(std::make_shared<State>(std::move(transform), std::move(write))) {
        const std::size_t count = std::clamp<std::size_t>(memoryBudget / slotSize, 1, mostSlots);
        for (std::size_t index = 0; index < count; ++index) {
            state_->slots.push_back({Slot{{}, crypto::AesGcm(key), {}, {}}});
        }
    }

    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    /// Waits for the steps under way; the jobs that have not started will find nothing to do.
    ~ChunkPipeline() {
        std::unique_lock lock(state_->mutex);
        state_->isClosed = true;
        state_->changed.notify_all();
        state_->changed.wait(lock, [this] { return state_->activeCount == 0; });
        // What the contexts hold, open files say, goes here and now, and not with the last job.
        for (Entry& entry : state_->slots) {
            entry.slot.context = {};
        }
    }

    /// The slot to fill next. Finishes those already written first, and the oldest when all are in use.
    Slot& next(const Step& finish) {
        while (state_->usedCount == state_->slots.size() || isOldestWritten()) {
            finishOldest(finish);
        }
        Slot& slot = state_->at(state_->usedCount).slot;
        if (slot.buffer.size() == 0) {
            slot.buffer = crypto::SecretBytes(slotSize_);
        }
        return slot;
    }

    /// Hands in the slot that `next` returned, filled with that many bytes to transform.
    void submit(std::size_t size, const Step& finish) {
        Entry& entry = state_->at(state_->usedCount);
        if (state_->usedCount == 0 && size < smallestHandedOver) {
            // A small chunk with none before it in line, a small file say, is sealed sooner than a thread wakes.
            state_->transform(entry.slot);
            state_->write(entry.slot);
            finish(entry.slot);
            return;
        }
        if (!std::exchange(areJobsStarted_, true)) {
            // With one slot there is nothing to do side by side.
            for (std::size_t index = 0; state_->slots.size() > 1 && index < state_->slots.size(); ++index) {
                scheduler_.background([state = state_] { state->work(); });
            }
        }
        const std::scoped_lock lock(state_->mutex);
        entry.phase = Phase::ready;
        ++state_->usedCount;
        state_->changed.notify_all();
    }

    /// Writes and finishes every slot that was handed in, in order.
    void drain(const Step& finish) {
        while (state_->usedCount > 0) {
            finishOldest(finish);
        }
    }

private:
    static constexpr std::size_t memoryBudget = 16 * 1024 * 1024;
    static constexpr std::size_t mostSlots = 4;
    static constexpr std::size_t smallestHandedOver = 65'536;

    enum class Phase { free, ready, transforming, transformed, writing, written };

    struct Entry {
        Slot slot;
        Phase phase = Phase::free;
        std::exception_ptr error;
    };

    struct State {
        State(Step transformStep, Step writeStep) : transform(std::move(transformStep)), write(std::move(writeStep)) {}

        /// A background job: writes what is next in line, or else transforms the oldest ready slot, until the
        /// pipeline closes.
        void work() {
            std::unique_lock lock(mutex);
            while (true) {
                Entry* writable = nullptr;
                Entry* ready = nullptr;
                changed.wait(lock, [&] {
                    writable = nextToWrite();
                    ready = readyEntry();
                    return isClosed || writable != nullptr || ready != nullptr;
                });
                if (isClosed) {
                    return;
                }
                if (writable != nullptr) {
                    run(*writable, Phase::writing, lock);
                } else {
                    run(*ready, Phase::transforming, lock);
                }
            }
        }

        [[nodiscard]] Entry& at(std::size_t offset) { return slots[(oldest + offset) % slots.size()]; }

        [[nodiscard]] Entry* readyEntry() {
            for (std::size_t offset = 0; offset < usedCount; ++offset) {
                if (at(offset).phase == Phase::ready) {
                    return &at(offset);
                }
            }
            return nullptr;
        }

        /// The first slot not yet written, when it may be written now.
        [[nodiscard]] Entry* nextToWrite() {
            for (std::size_t offset = 0; offset < usedCount && !hasFailed; ++offset) {
                if (at(offset).phase != Phase::written) {
                    return at(offset).phase == Phase::transformed ? &at(offset) : nullptr;
                }
            }
            return nullptr;
        }

        /// Does a step, with the lock released meanwhile.
        void run(Entry& entry, Phase step, std::unique_lock<std::mutex>& lock) {
            entry.phase = step;
            ++activeCount;
            lock.unlock();
            if (!entry.error) {
                try {
                    (step == Phase::transforming ? transform : write)(entry.slot);
                } catch (...) {
                    entry.error = std::current_exception();
                }
            }
            lock.lock();
            entry.phase = step == Phase::transforming ? Phase::transformed : Phase::written;
            hasFailed = hasFailed || (step == Phase::writing && entry.error);
            --activeCount;
            changed.notify_all();
        }

        Step transform;
        Step write;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Entry> slots;
        std::size_t oldest = 0;    ///< the first slot in use, when any is
        std::size_t usedCount = 0; ///< changed by the caller only
        std::size_t activeCount = 0;
        bool hasFailed = false; ///< a slot in line failed, so none after it is written
        bool isClosed = false;
    };

    [[nodiscard]] bool isOldestWritten() const {
        const std::scoped_lock lock(state_->mutex);
        return state_->usedCount > 0 && state_->at(0).phase == Phase::written;
    }

    void finishOldest(const Step& finish) {
        Entry& entry = state_->at(0);
        {
            std::unique_lock lock(state_->mutex);
            while (entry.phase != Phase::written) {
                if (entry.phase == Phase::ready) {
                    state_->run(entry, Phase::transforming, lock);
                } else if (state_->nextToWrite() == &entry) {
                    state_->run(entry, Phase::writing, lock);
                } else {
                    state_->changed.wait(lock);
                }
            }
            // The slot is free again whatever happens to it now, so that a failure leaves nothing half counted.
            entry.phase = Phase::free;
            state_->oldest = (state_->oldest + 1) % state_->slots.size();
            --state_->usedCount;
        }
        if (const std::exception_ptr error = std::exchange(entry.error, nullptr)) {
            std::rethrow_exception(error);
        }
        finish(entry.slot);
    }

    platform::Scheduler& scheduler_;
    std::size_t slotSize_;
    std::shared_ptr<State> state_;
    bool areJobsStarted_ = false;
};

} // namespace parvex::safes
