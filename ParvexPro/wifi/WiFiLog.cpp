#include "ParvexPro/wifi/WiFiLog.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::wifi {

namespace {

constexpr std::size_t keyCharacterLimit = 240;
constexpr std::size_t rememberedKeyLimit = 256;

std::string boundedKey(const std::string& key) {
    if (text::characterCount(key) <= keyCharacterLimit) {
        return key;
    }
    const std::string hash = fmt::format("{:x}", fnv1aHash(asBytes(key)));
    return fmt::format("{}#{}", text::prefixCharacters(key, keyCharacterLimit - 1 - hash.size()), hash);
}

} // namespace

void EventLog::releaseDiagnosticLog() {
    const std::scoped_lock lock(mutex_);
    diagnosticLog_ = nullptr;
}

void EventLog::write(const std::string& message) {
    const std::scoped_lock lock(mutex_);
    if (diagnosticLog_ != nullptr) {
        diagnosticLog_->log("wifi " + message);
    }
    logger_.notice("{}", platform::Private{message});
}

WiFiLog::WiFiLog(LocalDiagnosticLog& diagnosticLog, platform::Logger logger, const platform::Clock& clock,
                 const StoredRoamSettings& stored)
    : events_(std::make_shared<EventLog>(diagnosticLog, std::move(logger))), clock_(clock), stored_(stored) {}

bool WiFiLog::admit(const Throttle& throttle) {
    const Date now = clock_.now();
    prune(now);
    const auto [entry, isNew] = throttledLogTimes_.try_emplace(boundedKey(throttle.key), now);
    if (!isNew && now - entry->second < limitedToADay(throttle.interval, 0s)) {
        return false;
    }
    entry->second = now;
    return true;
}

void WiFiLog::prune(Date now) {
    std::erase_if(throttledLogTimes_, [now](const auto& entry) { return now - entry.second > 24h; });
    while (throttledLogTimes_.size() > rememberedKeyLimit) {
        throttledLogTimes_.erase(
            std::ranges::min_element(throttledLogTimes_, {}, [](const auto& entry) { return entry.second; }));
    }
}

} // namespace parvex::wifi
