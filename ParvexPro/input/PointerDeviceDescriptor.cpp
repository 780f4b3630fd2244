#include "ParvexPro/input/PointerDeviceDescriptor.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <fmt/format.h>

namespace parvex::input {

namespace {

std::optional<std::int64_t> unlessZero(std::optional<std::int64_t> number) {
    return number == 0 ? std::nullopt : number;
}

std::string decimalOrUnknown(std::optional<std::int64_t> number) {
    return number ? std::to_string(*number) : "unknown";
}

bool hasText(const std::optional<std::string>& text) {
    return text && !text->empty();
}

} // namespace

std::optional<std::string> PointerDeviceDescriptor::vendorDisplayText() const {
    return hasText(manufacturer) && manufacturer != displayName ? manufacturer : std::nullopt;
}

std::string PointerDeviceDescriptor::detailText() const {
    std::vector<std::string> items;
    for (const auto& item : {vendorDisplayText(), transport}) {
        if (hasText(item)) {
            items.push_back(*item);
        }
    }
    if (vendorID && productID) {
        items.push_back(fmt::format("{:04X}:{:04X}", *vendorID, *productID));
    }
    return items.empty() ? localizedString("Detected pointer device") : text::joined(items, " · ");
}

bool PointerDeviceDescriptor::isExternalPointerDevice() const {
    const std::string bus = text::uppercased(transport.value_or(""));
    return bus != "FIFO" && bus != "SPI";
}

PointerDeviceDescriptor descriptorForDevice(const platform::HidDeviceInfo& device) {
    PointerDeviceDescriptor descriptor{
        .displayName = device.product ? *device.product : localizedString("Pointer Device"),
        .vendorID = unlessZero(device.vendorID),
        .productID = unlessZero(device.productID),
        .manufacturer = device.manufacturer,
        .transport = device.transport,
    };
    std::vector<std::string> parts{
        "vendor:" + decimalOrUnknown(descriptor.vendorID),
        "product:" + decimalOrUnknown(descriptor.productID),
        "name:" + descriptor.displayName,
    };
    if (device.locationID) {
        parts.push_back("location:" + std::to_string(static_cast<std::uint32_t>(*device.locationID)));
    }
    if (hasText(device.transport)) {
        parts.push_back("transport:" + *device.transport);
    }
    descriptor.id = text::joined(parts, "|");
    return descriptor;
}

} // namespace parvex::input
