#pragma once

#include "ParvexPro/displays/DdcProtocol.h"
#include "libs/display-features/DisplaySnapshot.h"

namespace parvex::displays {

/// Reads and sets the brightness and contrast of external displays in the displays themselves. Transfers block, so a
/// feature that could not be read is left alone for a minute. Nothing throws: `lastResult` says what happened.
class HardwareDDCDisplayAdjustment {
public:
    HardwareDDCDisplayAdjustment(platform::DdcBus& bus, platform::Scheduler& scheduler)
        : bus_(bus), scheduler_(scheduler) {}

    [[nodiscard]] std::optional<VCPValue> readVCPFeature(DDCFeature feature, DisplayId display,
                                                         const DisplaySnapshot& snapshot);
    /// The percentage is sent as it is, not scaled to the display's maximum.
    bool writeVCPFeature(DDCFeature feature, DisplayId display, const DisplaySnapshot& snapshot, double percent);

    [[nodiscard]] const std::string& lastResult() const { return lastResult_; }

private:
    struct ReadFailureKey {
        DisplayId display = 0;
        DDCFeature featureCode{};

        auto operator<=>(const ReadFailureKey&) const = default;
    };

    bool skipsBuiltIn(DDCFeature feature, DisplayId display, const DisplaySnapshot& snapshot);
    [[nodiscard]] Seconds cooldownRemaining(ReadFailureKey key) const;
    [[nodiscard]] std::unique_ptr<platform::DdcChannel> openChannel(DisplayId display, const DisplaySnapshot& snapshot);

    platform::DdcBus& bus_;
    platform::Scheduler& scheduler_;
    std::string lastResult_ = "none";
    std::map<ReadFailureKey, Instant> readFailureCooldownUntilByKey_;
};

} // namespace parvex::displays
