#pragma once

#include "libs/crypto/AesGcm.h"
#include "platform/api/Scheduler.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace parvex::safes {

/// Seals or opens chunks side by side on background jobs, and hands them back in the order they came in. The calling
/// thread fills the buffers and finishes them; only `Transform` runs elsewhere, and it touches nothing but its slot.
/// A few slots bound the memory. The caller never waits for a job that has not started: it transforms such a slot
/// itself, so the work gets done however late the scheduler runs the jobs. One calling thread.
template <class Context>
class ChunkPipeline {
public:
    struct Slot {
        crypto::SecretBytes buffer;
        crypto::AesGcm cipher;
        Bytes binding;
        Context context{};
    };

    /// May throw; the exception reaches the caller when the slot is finished.
    using Transform = std::function<void(Slot&)>;
    using Finish = std::function<void(Slot&)>;

    /// At most that many slots, fewer when they would take more than the memory budget.
    ChunkPipeline(platform::Scheduler& scheduler, const crypto::SecretBytes& key, std::size_t slotSize,
                  Transform transform)
        : state_(std::make_shared<State>(std::move(transform))) {
        const std::size_t count = std::clamp<std::size_t>(memoryBudget / slotSize, 1, mostSlots);
        for (std::size_t index = 0; index < count; ++index) {
            state_->slots.push_back({Slot{crypto::SecretBytes(slotSize), crypto::AesGcm(key), {}, {}}});
        }
        // With one slot there is nothing to do side by side.
        for (std::size_t index = 0; count > 1 && index < count; ++index) {
            scheduler.background([state = state_] { state->work(); });
        }
    }

    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    /// Waits for the transforms under way; the jobs that have not started will find nothing to do.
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

    /// The slot to fill next. When all are in use, the oldest is finished first.
    Slot& next(const Finish& finish) {
        if (state_->usedCount == state_->slots.size()) {
            finishOldest(finish);
        }
        return state_->slots[(state_->oldest + state_->usedCount) % state_->slots.size()].slot;
    }

    /// Hands in the slot that `next` returned, filled.
    void submit() {
        const std::scoped_lock lock(state_->mutex);
        state_->slots[(state_->oldest + state_->usedCount) % state_->slots.size()].phase = Phase::ready;
        ++state_->usedCount;
        state_->changed.notify_all();
    }

    /// Finishes every slot that was handed in, in order.
    void drain(const Finish& finish) {
        while (state_->usedCount > 0) {
            finishOldest(finish);
        }
    }

private:
    static constexpr std::size_t memoryBudget = 16 * 1024 * 1024;
    static constexpr std::size_t mostSlots = 4;

    enum class Phase { free, ready, running, done };

    struct Entry {
        Slot slot;
        Phase phase = Phase::free;
        std::exception_ptr error;
    };

    struct State {
        explicit State(Transform work) : transform(std::move(work)) {}

        /// A background job: transforms ready slots, oldest first, until the pipeline closes.
        void work() {
            std::unique_lock lock(mutex);
            while (true) {
                changed.wait(lock, [this] { return isClosed || readyEntry() != nullptr; });
                if (isClosed) {
                    return;
                }
                run(*readyEntry(), lock);
            }
        }

        [[nodiscard]] Entry* readyEntry() {
            for (std::size_t offset = 0; offset < usedCount; ++offset) {
                Entry& entry = slots[(oldest + offset) % slots.size()];
                if (entry.phase == Phase::ready) {
                    return &entry;
                }
            }
            return nullptr;
        }

        void run(Entry& entry, std::unique_lock<std::mutex>& lock) {
            entry.phase = Phase::running;
            ++activeCount;
            lock.unlock();
            try {
                transform(entry.slot);
            } catch (...) {
                entry.error = std::current_exception();
            }
            lock.lock();
            entry.phase = Phase::done;
            --activeCount;
            changed.notify_all();
        }

        Transform transform;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Entry> slots;
        std::size_t oldest = 0;    ///< the first slot in use, when any is
        std::size_t usedCount = 0; ///< changed by the caller only
        std::size_t activeCount = 0;
        bool isClosed = false;
    };

    void finishOldest(const Finish& finish) {
        Entry& entry = state_->slots[state_->oldest];
        {
            std::unique_lock lock(state_->mutex);
            if (entry.phase == Phase::ready) {
                state_->run(entry, lock);
            }
            state_->changed.wait(lock, [&] { return entry.phase == Phase::done; });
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

    std::shared_ptr<State> state_;
};

} // namespace parvex::safes
