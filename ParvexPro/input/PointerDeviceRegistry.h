#pragma once

#include "ParvexPro/input/PointerDeviceDescriptor.h"
#include "platform/api/Notifications.h"

#include <mutex>
#include <unordered_map>

namespace parvex::input {

/// A device's identifier, or null. It is shared so that handing it out for every event allocates nothing.
using SharedIdentifier = std::shared_ptr<const std::string>;

/// Knows the attached pointing devices, which of them sent an event, and which the user moved last. It watches the
/// hardware only while a feature asks for that. Its notifications come later, on the main thread.
class PointerDeviceRegistry {
public:
    static constexpr std::string_view devicesDidChange = "ParvexProPointerDevicesDidChange";
    static constexpr std::string_view activePointerDeviceDidChange = "ParvexProActivePointerDeviceDidChange";
    static constexpr std::string_view activeScrollDeviceDidChange = "ParvexProActiveScrollDeviceDidChange";

    PointerDeviceRegistry(platform::HidDevices& hidDevices, platform::Scheduler& scheduler,
                          platform::NotificationCenter& notifications);

    // Main thread only.
    void addRequester(std::string_view name);
    void removeRequester(std::string_view name);
    /// Does nothing without a requester.
    void refreshDevices();

    // Any thread.
    /// It need not be one of the listed devices.
    [[nodiscard]] SharedIdentifier deviceIdentifierForSenderID(platform::SenderID sender);
    void noteActiveSender(platform::SenderID sender);
    /// By name, as they are shown.
    [[nodiscard]] std::vector<PointerDeviceDescriptor> sortedDevices() const;
    /// The device used last, of any kind.
    [[nodiscard]] SharedIdentifier recentPointerDeviceIdentifier() const;
    [[nodiscard]] Instant recentPointerDeviceUpdatedAt() const;
    /// The listed external device used last.
    [[nodiscard]] SharedIdentifier recentExternalPointerDeviceIdentifier() const;
    /// Moving a mouse and scrolling with it both make it the one in use, for the pointer and for scrolling.
    [[nodiscard]] SharedIdentifier recentScrollDeviceIdentifier() const;

private:
    struct Device {
        PointerDeviceDescriptor descriptor;
        bool isExternal = false; ///< worked out once, not for every event
    };

    struct State {
        std::map<std::string, Device> devicesByIdentifier;
        /// With null for a sender that is no device, which is not looked for again before the next refresh.
        std::unordered_map<platform::SenderID, SharedIdentifier> senderIDToDeviceID;
        SharedIdentifier recentPointerDeviceIdentifier;
        SharedIdentifier recentExternalPointerDeviceIdentifier;
        Instant recentPointerDeviceUpdatedAt;
    };

    void updateMonitoring();
    void startMonitoring();
    void stopMonitoring();
    [[nodiscard]] SharedIdentifier resolve(platform::SenderID sender) const;
    void announce(std::string_view name);

    platform::HidDevices& hidDevices_;
    platform::Scheduler& scheduler_;
    platform::NotificationCenter& notifications_;
    std::set<std::string> activeRequesters_;
    std::optional<Subscription> hotPlugObserver_; ///< present while monitoring

    mutable std::mutex lock_; ///< never held during a call to the system
    State state_;

    Lifetime lifetime_;
};

} // namespace parvex::input
