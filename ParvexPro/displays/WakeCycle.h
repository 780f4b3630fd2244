#pragma once

#include "ParvexPro/displays/ApplyResult.h"
#include "ParvexPro/displays/DisplayContext.h"
#include "ParvexPro/displays/ZeroRefreshKick.h"
#include "platform/api/Power.h"

namespace parvex::displays {

/// "screenLocked=false onConsole=true", for log lines.
[[nodiscard]] std::string screenLockDescription(const platform::Power& power);

/// The minute after a wake, in which displays come and go and the backlight does as it likes. It adds its own steps
/// to each pass of the blackout, and keeps the record for the summary. Without a cycle the steps do nothing.
class WakeCycle {
public:
    static constexpr Seconds stabilizationWindow = 60s;

    WakeCycle(DisplayContext& context, const platform::Power& power) : context_(context), power_(power) {}

    /// Replaces any earlier cycle. The generation is that of the retries that will end this one.
    void begin(std::int64_t retryGeneration);
    /// Without a result, that of the last pass.
    void logWakeSummary(std::optional<std::string_view> result, std::string_view reason) const;
    void resetWakeCycleState() { record_.reset(); }

    /// False already between the end of the window and the last retry.
    [[nodiscard]] bool wakeStabilizationActive() const;
    [[nodiscard]] std::string wakeLogTag() const;
    [[nodiscard]] std::optional<std::int64_t> activeWakeRetryGeneration() const;
    [[nodiscard]] ZeroRefreshKick kick() const { return record_ ? record_->kick : ZeroRefreshKick(); }

    // The steps, in the order of a pass. All but the first and the last need a built-in display in the snapshot.
    void noteWakeSnapshotBuiltIn(const DisplaySnapshot& snapshot);
    void noteWakeBuiltInSeen(const DisplaySnapshot& snapshot, std::string_view reason);
    void applyWakeBrightnessFloor(const DisplaySnapshot& snapshot, std::string_view reason);
    void noteWakeSnapshotMirroring(const DisplaySnapshot& snapshot);
    void noteWakeMirroringSeen(const DisplaySnapshot& snapshot, std::string_view reason);
    /// Blocks for a moment when it kicks.
    void kickIfDue(const DisplaySnapshot& snapshot);
    void noteBlackoutWrite(const BrightnessWriteResult& write, const DisplaySnapshot& snapshot,
                           std::string_view reason);
    void recordWakeResult(ApplyResult result);

private:
    /// What the last pass inside the window saw.
    struct Topology {
        std::optional<bool> hadBuiltIn;
        std::optional<bool> shouldBlackout;
        std::optional<DisplayId> mirrorTarget;
        std::optional<bool> builtInInMirrorSet;
    };

    struct Record {
        std::int64_t retryGeneration = 0;
        Instant startedAt;
        ZeroRefreshKick kick;
        Topology last;
        bool sawBuiltIn = false;
        bool sawMirroring = false;
        bool floorApplied = false;
        bool floorWriteSucceeded = false;
        std::optional<Instant> firstBlackoutAt;
        std::optional<float> lastBrightnessRead;
        std::optional<bool> lastBlackoutWriteSucceeded;
        std::optional<ApplyResult> lastResult;
    };

    [[nodiscard]] std::string elapsedText(std::optional<Instant> moment) const;

    DisplayContext& context_;
    const platform::Power& power_;
    std::int64_t wakeID_ = 0;
    std::optional<Record> record_;
};

} // namespace parvex::displays
