#pragma once

#include "platform/api/InputEvents.h"

#include <string_view>
#include <vector>

namespace parvex::platform {

struct HidUsage {
    int page = 0;
    int usage = 0;

    bool operator==(const HidUsage&) const = default;
};

namespace hidUsages {
inline constexpr HidUsage mouse{1, 2};
inline constexpr HidUsage keyboard{1, 6};
inline constexpr HidUsage keypad{1, 7};
} // namespace hidUsages

/// What a device says about itself. Texts are valid UTF-8.
struct HidDeviceInfo {
    std::optional<std::string> product;
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::optional<std::string> manufacturer;
    std::optional<std::string> transport;   ///< "USB", "Bluetooth"; "SPI" or "FIFO" for one that is built in
    std::optional<std::int64_t> locationID; ///< the same whenever it is plugged into the same port
    std::vector<HidUsage> usagePairs;
};

/// A part of a device that sends events and has properties. A device may have several.
struct HidService {
    SenderID id = 0;
    HidDeviceInfo device;
};

/// A node of the system's tree of hardware.
struct HidRegistryEntry {
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::optional<std::string> product;
    std::optional<std::uint64_t> parent;
};

/// The properties of a pointer's service. "Fixed" is 16.16 fixed point.
namespace hidProperties {
/// Fixed, in counts an inch: 400 is the usual speed, and half of it twice as fast. Profiles use 40 to 1200.
inline constexpr std::string_view pointerResolution = "HIDPointerResolution";
/// A text: the name of the service's acceleration property, when that is not `mouseAcceleration`.
inline constexpr std::string_view accelerationType = "HIDPointerAccelerationType";
/// Fixed: 0 to 40, usually 0.6875; -1 switches acceleration off.
inline constexpr std::string_view mouseAcceleration = "HIDMouseAcceleration";
inline constexpr std::string_view trackpadAcceleration = "HIDTrackpadAcceleration";
/// 1 for no acceleration curve, else 0. Not every service has it.
inline constexpr std::string_view useLinearScaling = "HIDUseLinearScalingMouseAcceleration";
} // namespace hidProperties

/// The attached mice and other pointing devices. Main thread only, except where it says otherwise.
class HidDevices : public Interface {
public:
    [[nodiscard]] virtual std::vector<HidDeviceInfo> pointingDevices() const = 0;
    /// Called after one was plugged in or out.
    virtual Subscription observeDevices(std::function<void()> handler) = 0;

    /// The device of the service that sent an event. Any thread.
    [[nodiscard]] virtual std::optional<HidDeviceInfo> deviceOfSender(SenderID sender) const = 0;
    /// For senders that are no pointer's service themselves; a sender's ID is that of its entry. Any thread.
    [[nodiscard]] virtual std::optional<HidRegistryEntry> registryEntry(std::uint64_t entryID) const = 0;

    [[nodiscard]] virtual std::vector<HidService> pointerServices() const = 0;
    [[nodiscard]] virtual std::optional<std::int32_t> integerProperty(SenderID service, std::string_view key) const = 0;
    [[nodiscard]] virtual std::optional<std::string> textProperty(SenderID service, std::string_view key) const = 0;
    /// Lasts until the device is unplugged, beyond the life of this process. Writing back what was read restores it.
    virtual void setProperty(SenderID service, std::string_view key, std::int32_t value) = 0;
    /// Called some time after that property of any service was written, by us too; never inside `setProperty`.
    virtual Subscription observeProperty(std::string_view key, std::function<void()> handler) = 0;
};

} // namespace parvex::platform
