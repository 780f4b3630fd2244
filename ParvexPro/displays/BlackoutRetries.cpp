#include "ParvexPro/displays/BlackoutRetries.h"

namespace parvex::displays {
namespace {

constexpr auto standardRetryDelays = std::to_array<Seconds>({0s, 300ms, 1s, 2s, 3s, 5s, 8s});
constexpr auto wakeRetryDelays =
    std::to_array<Seconds>({0s, 300ms, 1s, 2s, 3s, 5s, 8s, 15s, 30s, 45s, WakeCycle::stabilizationWindow});

std::string retryDelaysDescription(std::span<const Seconds> delays) {
    std::vector<std::string> texts;
    for (const Seconds delay : delays) {
        texts.push_back(fmt::format("{:.1f}s", delay.count()));
    }
    return fmt::format("[{}]", fmt::join(texts, ","));
}

} // namespace

void BlackoutRetries::applyWithStandardRetries(const std::string& reason) {
    endWakeCycle("interruptedByStandardApply", reason);
    scheduleBlackoutRetries(reason, standardRetryDelays);
}

void BlackoutRetries::applyAfterWake(const std::string& reason, Wake wake) {
    if (wake_.wakeStabilizationActive()) {
        if (wake == Wake::joinCycle) {
            pass_.applyNow("coalesced wake event: " + reason);
            return;
        }
        endWakeCycle("supersededByFreshWake", reason);
        context_.log("applyAfterWake starting fresh wake cycle reason=\"{}\" previousWakeStabilizationActive=true "
                     "oldGeneration={}",
                     reason, retryGeneration_);
    }
    // The cycle begins first, so that its window has closed when the last attempt runs.
    wake_.begin(retryGeneration_ + 1);
    context_.log("wake start {} reason=\"{}\" forceNewWakeCycle={} wakeStabilizationSeconds={:.1f}s delays={} {}",
                 wake_.wakeLogTag(), reason, wake == Wake::forceNewWakeCycle, WakeCycle::stabilizationWindow.count(),
                 retryDelaysDescription(wakeRetryDelays), screenLockDescription(power_));
    scheduleBlackoutRetries(reason, wakeRetryDelays);
}

void BlackoutRetries::cancelPendingBlackoutRetries() {
    endWakeCycle("canceled", "cancelPendingBlackoutRetries");
    ++retryGeneration_;
    attempts_.clear();
}

void BlackoutRetries::endWakeCycle(std::optional<std::string_view> result, std::string_view reason) {
    wake_.logWakeSummary(result, reason);
    wake_.resetWakeCycleState();
}

void BlackoutRetries::scheduleBlackoutRetries(const std::string& reason, std::span<const Seconds> delays) {
    ++retryGeneration_;
    attempts_.clear();
    for (std::size_t index = 0; index < delays.size(); ++index) {
        attempts_.push_back(context_.scheduler.after(delays[index], [this, reason, index, count = delays.size()] {
            runBlackoutRetryAttempt(reason, index + 1, count);
        }));
    }
}

void BlackoutRetries::runBlackoutRetryAttempt(std::string_view reason, std::size_t attempt, std::size_t attemptCount) {
    using enum BlackoutPass::IfNotMirrored;
    const bool isLast = attempt == attemptCount;
    if (pass_.applyNow(reason, isLast ? restore : wait) == ApplyResult::failed) {
        context_.log("retry attempt result generation={} attempt={}/{} reason=\"{}\" result=failed {}",
                     retryGeneration_, attempt, attemptCount, reason, wake_.wakeLogTag());
    }
    if (isLast) {
        endWakeCycle(std::nullopt, reason);
    }
}

} // namespace parvex::displays
