#include "libs/secure-archive/ChunkPipeline.h"

#include "platform/linux/core/LinuxScheduler.h"
#include "platform/sim/SimulatedScheduler.h"
#include "platform/sim/SimulatedSystemLog.h"

#include <gmock/gmock.h>

namespace parvex::safes {
namespace {

using Pipeline = ChunkPipeline<std::size_t>;

constexpr std::size_t chunkCount = 200;
constexpr std::size_t failingChunk = 150;
/// Large enough to be handed to the jobs.
constexpr std::size_t slotSize = 131'072;

/// Runs the pipeline over numbered chunks, and returns the numbers in the order they were written and finished.
struct NumberedChunks {
    explicit NumberedChunks(platform::Scheduler& scheduler) : scheduler(scheduler) {}

    void operator()(std::optional<std::size_t> failing = {}) {
        const crypto::SecretBytes key(crypto::AesGcm::keySize);
        Pipeline pipeline(
            scheduler, key, slotSize,
            [failing](Pipeline::Slot& slot) {
                if (slot.context == failing) {
                    throw std::runtime_error("transform");
                }
                slot.buffer.writable()[0] = static_cast<std::uint8_t>(slot.context * 3);
            },
            [this](Pipeline::Slot& slot) {
                // Only ever one writer at a time, so no lock.
                written.push_back(slot.buffer.view()[0]);
            });
        const Pipeline::Step finish = [this](const Pipeline::Slot& slot) { finished.push_back(slot.context); };
        for (std::size_t number = 0; number < chunkCount; ++number) {
            Pipeline::Slot& slot = pipeline.next(finish);
            slot.context = number;
            // Now and then one small enough to be done on the spot.
            pipeline.submit(number % 3 == 0 ? 1 : slotSize, finish);
        }
        pipeline.drain(finish);
    }

    platform::Scheduler& scheduler;
    std::vector<std::uint8_t> written;
    std::vector<std::size_t> finished;
};

std::vector<std::uint8_t> expectedWrites(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t number = 0; number < count; ++number) {
        bytes.push_back(static_cast<std::uint8_t>(number * 3));
    }
    return bytes;
}

/// Real threads, and a scheduler that never gets to run the jobs while the pipeline is busy.
class ChunkPipelineTest : public testing::TestWithParam<bool> {
protected:
    platform::Scheduler& scheduler() { return GetParam() ? static_cast<platform::Scheduler&>(threads) : simulated; }

    platform::SimulatedSystemLog log;
    platform::RunLoop loop{log};
    platform::LinuxScheduler threads{loop, log};
    platform::SimulatedScheduler simulated;
};

TEST_P(ChunkPipelineTest, WritesAndFinishesInOrder) {
    NumberedChunks run(scheduler());
    run();
    EXPECT_EQ(run.written, expectedWrites(chunkCount));
    EXPECT_EQ(run.finished.size(), chunkCount);
    EXPECT_TRUE(std::ranges::is_sorted(run.finished));
    simulated.runUntilIdle();
}

TEST_P(ChunkPipelineTest, AFailureReachesTheCallerInItsPlaceAndNothingAfterItIsWritten) {
    NumberedChunks run(scheduler());
    EXPECT_THROW(run(failingChunk), std::runtime_error);
    EXPECT_EQ(run.written, expectedWrites(failingChunk));
    EXPECT_EQ(run.finished.size(), failingChunk);
    simulated.runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Schedulers, ChunkPipelineTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Threads" : "JobsThatNeverStart"; });

} // namespace
} // namespace parvex::safes
