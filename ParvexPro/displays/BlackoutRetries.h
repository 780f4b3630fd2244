#pragma once

#include "ParvexPro/displays/BlackoutPass.h"

namespace parvex::displays {

/// Displays take seconds to settle, so a pass is repeated on a schedule. There is one schedule at a time, and only its
/// last attempt gives up on mirroring and lights the display.
class BlackoutRetries {
public:
    enum class Wake { joinCycle, forceNewWakeCycle };

    BlackoutRetries(DisplayContext& context, const platform::Power& power, WakeCycle& wake, BlackoutPass& pass)
        : context_(context), power_(power), wake_(wake), pass_(pass) {}

    void applyWithStandardRetries(const std::string& reason);
    void applyAfterWake(const std::string& reason, Wake wake);
    void cancelPendingBlackoutRetries();

    /// Counts the schedules and cancellations, so that log lines can be told apart.
    [[nodiscard]] std::int64_t retryGeneration() const { return retryGeneration_; }

private:
    void endWakeCycle(std::optional<std::string_view> result, std::string_view reason);
    void scheduleBlackoutRetries(const std::string& reason, std::span<const Seconds> delays);
    void runBlackoutRetryAttempt(std::string_view reason, std::size_t attempt, std::size_t attemptCount);

    DisplayContext& context_;
    const platform::Power& power_;
    WakeCycle& wake_;
    BlackoutPass& pass_;
    std::int64_t retryGeneration_ = 0;
    std::vector<platform::Timer> attempts_;
};

} // namespace parvex::displays
