#pragma once

#include "platform/linux/xinput/XInput.h"

namespace parvex::platform {

/// The product's pointer properties (`hidProperties`), kept in the device properties of libinput's driver or of the
/// server's own acceleration.
class PointerProperties {
public:
    explicit PointerProperties(X11Connection& connection) : connection_(connection) {}

    [[nodiscard]] std::optional<std::int32_t> read(DeviceID device, std::string_view key);
    void write(DeviceID device, std::string_view key, std::int32_t value);
    [[nodiscard]] bool isKeptIn(std::string_view key, xcb_atom_t property);
    /// For a device whose number may pass to another.
    void forget(DeviceID device);

    /// Any device property; empty when the device lacks it.
    [[nodiscard]] std::vector<double> numbers(DeviceID device, std::string_view name);

private:
    struct Stored {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::uint8_t format = 0;
        std::vector<double> numbers;
    };

    [[nodiscard]] Stored load(DeviceID device, std::string_view name);
    void store(DeviceID device, std::string_view name, const Stored& stored);

    X11Connection& connection_;
    /// The translation rounds, so a value that was read is written back from what it was made of.
    std::map<std::tuple<DeviceID, std::string_view, std::int32_t>, std::vector<double>> sourcesOfValues_;
};

} // namespace parvex::platform
