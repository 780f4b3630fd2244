#pragma once

#include "platform/api/HidDevices.h"

namespace parvex::input {

/// A pointing device as the user and the settings know it.
struct PointerDeviceDescriptor {
    std::string id; ///< the key of its settings; the same for as long as it is plugged into the same port
    std::string displayName;
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::optional<std::string> manufacturer;
    std::optional<std::string> transport;

    /// The manufacturer, when that adds something to the name.
    [[nodiscard]] std::optional<std::string> vendorDisplayText() const;
    [[nodiscard]] std::string detailText() const;
    [[nodiscard]] bool isExternalPointerDevice() const;

    static void members(auto& member) {
        member("id", &PointerDeviceDescriptor::id);
        member("displayName", &PointerDeviceDescriptor::displayName);
        member("vendorID", &PointerDeviceDescriptor::vendorID);
        member("productID", &PointerDeviceDescriptor::productID);
        member("manufacturer", &PointerDeviceDescriptor::manufacturer);
        member("transport", &PointerDeviceDescriptor::transport);
    }

    bool operator==(const PointerDeviceDescriptor&) const = default;
};

[[nodiscard]] PointerDeviceDescriptor descriptorForDevice(const platform::HidDeviceInfo& device);

} // namespace parvex::input
