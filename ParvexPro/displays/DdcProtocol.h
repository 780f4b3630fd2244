#pragma once

#include "libs/foundation/Enum.h"
#include "libs/foundation/Error.h"
#include "platform/api/DdcBus.h"
#include "platform/api/Scheduler.h"

namespace parvex::displays {

/// Each value is the feature's VCP code.
enum class DDCFeature : std::uint8_t { brightness = 0x10, contrast = 0x12 };

constexpr auto rawValues(DDCFeature) {
    return std::to_array<RawValue<DDCFeature>>(
        {{DDCFeature::brightness, "brightness"}, {DDCFeature::contrast, "contrast"}});
}

class DDCAdjustmentError : public Error {
public:
    enum class Case { unavailable, operationFailed, unsupportedReply, badChecksum };

    DDCAdjustmentError(Case kind, const std::string& description) : Error(description), kind(kind) {}

    Case kind;
};

struct VCPValue {
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
};

/// "84 03 10".
[[nodiscard]] std::string packetText(ByteView bytes);

// The two exchanges of DDC/CI. They block for the waits that a monitor needs, and throw `DDCAdjustmentError`.

/// Returns the packet that it sent.
Bytes sendSetVCP(DDCFeature feature, std::uint16_t value, platform::DdcChannel& channel,
                 platform::Scheduler& scheduler);
[[nodiscard]] VCPValue requestVCPValue(DDCFeature feature, platform::DdcChannel& channel,
                                       platform::Scheduler& scheduler);

} // namespace parvex::displays
