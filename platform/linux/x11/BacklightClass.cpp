#include "platform/linux/x11/BacklightClass.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/KernelFiles.h"

namespace parvex::platform {
namespace {

/// In the order in which the kernel's documentation says to prefer them.
constexpr auto deviceTypes = std::to_array<std::string_view>({"firmware", "platform", "raw"});

} // namespace

std::optional<float> BacklightClass::read() const {
    const auto device = bestDevice();
    const auto value = device ? text::parseReal(attribute(device->name, "brightness")) : std::nullopt;
    return value ? std::optional(static_cast<float>(*value / device->maximum)) : std::nullopt;
}

bool BacklightClass::write(float level) {
    const auto device = bestDevice();
    return device && writer_(device->name, rounded<std::uint32_t>(clamped(level, 0.0F, 1.0F) * device->maximum));
}

std::optional<BacklightClass::Device> BacklightClass::bestDevice() const {
    const auto names = kernel_files::list(files_, folder_);
    for (const std::string_view type : deviceTypes) {
        for (const std::string& name : names) {
            const double maximum = text::parseReal(attribute(name, "max_brightness")).value_or(0);
            if (maximum > 0 && attribute(name, "type") == type) {
                return Device{name, maximum};
            }
        }
    }
    return std::nullopt;
}

std::string BacklightClass::attribute(const std::string& device, const char* name) const {
    return std::string(text::trimmed(asText(kernel_files::read(files_, folder_ / device / name))));
}

} // namespace parvex::platform
