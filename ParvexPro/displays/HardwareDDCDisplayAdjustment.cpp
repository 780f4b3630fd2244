#include "ParvexPro/displays/HardwareDDCDisplayAdjustment.h"

#include "libs/foundation/Numbers.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::displays {
namespace {

constexpr auto readFailureCooldown = 60s;

std::unique_ptr<platform::DdcChannel> required(std::unique_ptr<platform::DdcChannel> channel, const char* failure) {
    if (!channel) {
        throw DDCAdjustmentError(DDCAdjustmentError::Case::unavailable, failure);
    }
    return channel;
}

} // namespace

std::optional<VCPValue> HardwareDDCDisplayAdjustment::readVCPFeature(DDCFeature feature, DisplayId display,
                                                                     const DisplaySnapshot& snapshot) {
    if (skipsBuiltIn(feature, display, snapshot)) {
        return std::nullopt;
    }
    const ReadFailureKey key{display, feature};
    if (const Seconds remaining = cooldownRemaining(key); remaining > 0s) {
        lastResult_ = fmt::format("read skipped feature={} display={} reason=recent-failure cooldownRemaining={}s",
                                  rawValue(feature), display, rounded(remaining.count()));
        return std::nullopt;
    }
    readFailureCooldownUntilByKey_.erase(key);
    try {
        const VCPValue value = requestVCPValue(feature, *openChannel(display, snapshot), scheduler_);
        lastResult_ = fmt::format("read feature={} display={} current={} max={}", rawValue(feature), display,
                                  value.current, value.maximum);
        return value;
    } catch (const DDCAdjustmentError& error) {
        lastResult_ =
            fmt::format("read failed feature={} display={} error=\"{}\"", rawValue(feature), display, error.what());
        readFailureCooldownUntilByKey_[key] = scheduler_.uptime() + readFailureCooldown;
        return std::nullopt;
    }
}

bool HardwareDDCDisplayAdjustment::writeVCPFeature(DDCFeature feature, DisplayId display,
                                                   const DisplaySnapshot& snapshot, double percent) {
    if (skipsBuiltIn(feature, display, snapshot)) {
        return false;
    }
    const auto value = rounded<std::uint16_t>(clamped(percent, 0.0, 100.0));
    try {
        const Bytes packet = sendSetVCP(feature, value, *openChannel(display, snapshot), scheduler_);
        lastResult_ = fmt::format("write feature={} display={} percent={} packet={}", rawValue(feature), display, value,
                                  packetText(packet));
        readFailureCooldownUntilByKey_.erase({display, feature});
        return true;
    } catch (const DDCAdjustmentError& error) {
        lastResult_ = fmt::format("write failed feature={} display={} percent={} error=\"{}\"", rawValue(feature),
                                  display, value, error.what());
        return false;
    }
}

bool HardwareDDCDisplayAdjustment::skipsBuiltIn(DDCFeature feature, DisplayId display,
                                                const DisplaySnapshot& snapshot) {
    const bool isBuiltIn = snapshot.info(display).isBuiltIn;
    if (isBuiltIn) {
        lastResult_ = fmt::format("skipped feature={} reason=built-in-display", rawValue(feature));
    }
    return isBuiltIn;
}

Seconds HardwareDDCDisplayAdjustment::cooldownRemaining(ReadFailureKey key) const {
    const auto found = readFailureCooldownUntilByKey_.find(key);
    return found != readFailureCooldownUntilByKey_.end() ? found->second - scheduler_.uptime() : 0ns;
}

std::unique_ptr<platform::DdcChannel> HardwareDDCDisplayAdjustment::openChannel(DisplayId display,
                                                                                const DisplaySnapshot& snapshot) {
    const auto externals = snapshot.externalDisplays();
    const std::size_t position = std::ranges::find(externals, display) - externals.begin();
    if (position == externals.size()) {
        throw DDCAdjustmentError(DDCAdjustmentError::Case::unavailable, "display is not an online external display");
    }
    const std::size_t count = bus_.externalChannelCount();
    if (count == 0) {
        return required(bus_.openDefaultChannel(), "no external DCPAVServiceProxy or default IOAVService");
    }
    // Channels are paired with displays by position, and the displays beyond the last channel share it.
    return required(bus_.openExternalChannel(std::min(position, count - 1)),
                    "IOAVServiceCreateWithService returned nil");
}

} // namespace parvex::displays
