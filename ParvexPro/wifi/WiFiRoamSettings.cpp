#include "ParvexPro/wifi/WiFiRoamSettings.h"

#include "libs/foundation/Numbers.h"

namespace parvex::wifi {

namespace {

constexpr std::int64_t noSignalRssi = -100;
constexpr std::int64_t fullSignalRssi = -50;
constexpr Seconds longestRetryDelay = 30s;

} // namespace

Seconds WiFiRoamSettings::limited(Seconds WiFiRoamSettings::* time) const {
    return limitedToADay(this->*time, WiFiRoamSettings{}.*time);
}

Seconds WiFiRoamSettings::emptyScanRetryDelay() const {
    return std::min(limited(&WiFiRoamSettings::emptyScanRetryDelaySeconds), longestRetryDelay);
}

int signalStrengthPercent(std::int64_t rssi) {
    return static_cast<int>(2 * (clamped(rssi, noSignalRssi, fullSignalRssi) - noSignalRssi));
}

int weakRSSIThreshold(int percent) {
    return rounded(clamped(percent, 0, 100) * 0.5 + noSignalRssi);
}

Seconds limitedToADay(Seconds time, Seconds fallback) {
    return std::isfinite(time.count()) ? clamped<Seconds>(time, 0s, 24h) : fallback;
}

WiFiRoamSettings StoredRoamSettings::loadRoamSettings() {
    WiFiRoamSettings settings;
    settings.autoNudgeEnabled = defaults_.storedBool(autoNudgeEnabledKey()) == true &&
                                defaults_.storedBool(autoNudgeUserConfiguredKey()) == true;
    if (const auto stored = defaults_.get<std::int64_t>(weakRSSIThresholdKey())) {
        settings.weakRSSIThreshold = weakRSSIThreshold(
            clamped(signalStrengthPercent(*stored), minimumThresholdPercent, maximumThresholdPercent));
    }
    defaults_.set(autoNudgeEnabledKey(), settings.autoNudgeEnabled);
    saveWeakRSSIThreshold(settings.weakRSSIThreshold);
    return settings;
}

void StoredRoamSettings::saveAutoNudgeEnabled(bool isEnabled) {
    defaults_.set(autoNudgeEnabledKey(), isEnabled);
    defaults_.set(autoNudgeUserConfiguredKey(), true);
}

void StoredRoamSettings::saveWeakRSSIThreshold(int rssi) {
    defaults_.set(weakRSSIThresholdKey(), rssi);
}

bool StoredRoamSettings::isVerbose() const {
    const std::string key = verboseDiagnosticsKey();
    return defaults_.storedBool(key).value_or(defaults_.number(key).value_or(0) != 0);
}

} // namespace parvex::wifi
