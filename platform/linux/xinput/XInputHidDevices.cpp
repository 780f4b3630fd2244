#include "platform/linux/xinput/XInputHidDevices.h"

#include "libs/foundation/Text.h"

#include <algorithm>

#include <linux/input.h>

namespace parvex::platform {
namespace {

constexpr std::uint64_t attributeSizeLimit = 65'536;

/// The product knows a built-in device by the transports "SPI" and "FIFO".
constexpr auto transportsByBus = std::to_array<std::pair<std::int64_t, std::string_view>>({
    {BUS_USB, "USB"},
    {BUS_BLUETOOTH, "Bluetooth"},
    {BUS_SPI, "SPI"},
    {BUS_I2C, "FIFO"},
    {BUS_I8042, "FIFO"},
    {BUS_RMI, "FIFO"},
});

/// FNV-1a. It is part of stored identifiers, so it must never change.
std::uint32_t stableHash(std::string_view text) {
    std::uint32_t hash = 2'166'136'261;
    for (const char character : text) {
        hash = (hash ^ static_cast<unsigned char>(character)) * 16'777'619;
    }
    return hash;
}

} // namespace

XInputHidDevices::XInputHidDevices(XInput xinput, const FileSystem& files, Path inputClassFolder)
    : xinput_(xinput),
      files_(files),
      inputClassFolder_(std::move(inputClassFolder)),
      properties_(xinput.connection()),
      observer_(xinput.observeEvents(std::bind_front(&XInputHidDevices::handle, this))) {
    xinput_.selectEvents(XCB_INPUT_DEVICE_ALL, XCB_INPUT_XI_EVENT_MASK_HIERARCHY | XCB_INPUT_XI_EVENT_MASK_PROPERTY);
    readDevices();
}

std::vector<HidDeviceInfo> XInputHidDevices::pointingDevices() const {
    std::vector<HidDeviceInfo> devices;
    std::ranges::transform(pointerServices(), std::back_inserter(devices), &HidService::device);
    return devices;
}

Subscription XInputHidDevices::observeDevices(std::function<void()> handler) {
    return devicesChanged_.subscribe(std::move(handler));
}

std::optional<HidDeviceInfo> XInputHidDevices::deviceOfSender(SenderID sender) const {
    const std::scoped_lock lock(servicesMutex_);
    const auto service = std::ranges::find(services_, sender, &HidService::id);
    return service != services_.end() ? std::optional(service->device) : std::nullopt;
}

std::vector<HidService> XInputHidDevices::pointerServices() const {
    const std::scoped_lock lock(servicesMutex_);
    return services_;
}

std::optional<std::int32_t> XInputHidDevices::integerProperty(SenderID service, std::string_view key) const {
    return properties_.read(static_cast<DeviceID>(service), key);
}

void XInputHidDevices::setProperty(SenderID service, std::string_view key, std::int32_t value) {
    properties_.write(static_cast<DeviceID>(service), key, value);
}

Subscription XInputHidDevices::observeProperty(std::string_view key, std::function<void()> handler) {
    return propertyChanged_.subscribe(
        [this, key = std::string(key), handler = std::move(handler)](xcb_atom_t property) {
            if (properties_.isKeptIn(key, property)) {
                handler();
            }
        });
}

void XInputHidDevices::handle(const xcb_ge_generic_event_t& event) {
    if (event.event_type == XCB_INPUT_PROPERTY) {
        propertyChanged_.emit(reinterpret_cast<const xcb_input_property_event_t&>(event).property);
    } else if (event.event_type == XCB_INPUT_HIERARCHY) {
        const auto& hierarchy = reinterpret_cast<const xcb_input_hierarchy_event_t&>(event);
        for (const auto& change : std::span(xcb_input_hierarchy_infos(&hierarchy), hierarchy.num_infos)) {
            if ((change.flags & XCB_INPUT_HIERARCHY_MASK_SLAVE_REMOVED) != 0) {
                properties_.forget(change.deviceid);
            }
        }
        readDevices();
        devicesChanged_.emit();
    }
}

void XInputHidDevices::readDevices() {
    std::vector<HidService> services;
    for (const XInputDevice& device : xinput_.devices()) {
        if (device.kind == XInputDevice::Kind::mouse) {
            services.push_back({device.id, describe(device)});
        }
    }
    const std::scoped_lock lock(servicesMutex_);
    services_ = std::move(services);
}

HidDeviceInfo XInputHidDevices::describe(const XInputDevice& device) const {
    HidDeviceInfo info{.usagePairs = {hidUsages::mouse}};
    if (text::isValidUtf8(device.name)) {
        info.product = device.name;
    }
    if (const auto identifiers = properties_.numbers(device.id, "Device Product ID"); identifiers.size() == 2) {
        info.vendorID = static_cast<std::int64_t>(identifiers[0]);
        info.productID = static_cast<std::int64_t>(identifiers[1]);
    }

    std::string node;
    std::ranges::transform(properties_.numbers(device.id, "Device Node"), std::back_inserter(node),
                           [](double byte) { return static_cast<char>(static_cast<unsigned char>(byte)); });
    if (node.empty()) {
        return info;
    }
    const auto attribute = [&](std::string_view name) {
        const Path file = inputClassFolder_ / Path(node).filename() / "device" / name;
        const Bytes bytes = files_.tryRead(file, attributeSizeLimit, Links::follow).value_or(Bytes{});
        return std::string(text::trimmed(asText(bytes)));
    };
    constexpr int hexadecimal = 16;
    const auto bus = text::parseInteger(attribute("id/bustype"), hexadecimal);
    for (const auto& [number, transport] : transportsByBus) {
        if (number == bus) {
            info.transport = transport;
        }
    }
    if (const std::string port = attribute("phys"); !port.empty()) {
        info.locationID = stableHash(port);
    }
    return info;
}

} // namespace parvex::platform
