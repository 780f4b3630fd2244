#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/HidDevices.h"
#include "platform/linux/xinput/PointerProperties.h"

#include <mutex>

namespace parvex::platform {

/// The X server's mice and touchpads. Each is one service, whose ID is the server's number for the device.
class XInputHidDevices final : public HidDevices {
public:
    /// `inputClassFolder` is where the kernel describes "event0" and its like.
    XInputHidDevices(XInput xinput, const FileSystem& files, Path inputClassFolder = "/sys/class/input");

    [[nodiscard]] std::vector<HidDeviceInfo> pointingDevices() const override;
    Subscription observeDevices(std::function<void()> handler) override;
    [[nodiscard]] std::optional<HidDeviceInfo> deviceOfSender(SenderID sender) const override;
    /// Every sender that is a mouse is a service itself.
    [[nodiscard]] std::optional<HidRegistryEntry> registryEntry(std::uint64_t) const override { return {}; }

    [[nodiscard]] std::vector<HidService> pointerServices() const override;
    [[nodiscard]] std::optional<std::int32_t> integerProperty(SenderID service, std::string_view key) const override;
    [[nodiscard]] std::optional<std::string> textProperty(SenderID, std::string_view) const override { return {}; }
    void setProperty(SenderID service, std::string_view key, std::int32_t value) override;
    Subscription observeProperty(std::string_view key, std::function<void()> handler) override;

private:
    void handle(const xcb_ge_generic_event_t& event);
    void readDevices();
    [[nodiscard]] HidDeviceInfo describe(const XInputDevice& device) const;

    XInput xinput_;
    const FileSystem& files_;
    Path inputClassFolder_;
    mutable PointerProperties properties_;
    mutable std::mutex servicesMutex_;
    std::vector<HidService> services_;
    Signal<> devicesChanged_;
    Signal<xcb_atom_t> propertyChanged_;
    Subscription observer_;
};

} // namespace parvex::platform
