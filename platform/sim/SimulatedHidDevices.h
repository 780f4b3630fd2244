#pragma once

#include "platform/api/HidDevices.h"

#include <atomic>
#include <map>
#include <mutex>

namespace parvex::platform {

/// The pointing devices that the test plugs in, each with one service. Observers hear of changes on the main queue.
class SimulatedHidDevices final : public HidDevices {
public:
    using Properties = std::map<std::string, std::int32_t, std::less<>>;

    explicit SimulatedHidDevices(Queue& mainQueue) : mainQueue_(mainQueue) {}

    /// Returns the ID of its service, which is new every time.
    SenderID plugIn(HidDeviceInfo device, Properties properties = {},
                    std::optional<std::string> accelerationType = std::nullopt);
    void unplug(SenderID service);
    [[nodiscard]] Properties properties(SenderID service) const;
    [[nodiscard]] bool isWatchingDevices() const { return devicesChanged_.hasSubscribers(); }

    [[nodiscard]] std::vector<HidDeviceInfo> pointingDevices() const override;
    Subscription observeDevices(std::function<void()> handler) override;
    [[nodiscard]] std::optional<HidDeviceInfo> deviceOfSender(SenderID sender) const override;
    [[nodiscard]] std::optional<HidRegistryEntry> registryEntry(std::uint64_t entryID) const override;
    [[nodiscard]] std::vector<HidService> pointerServices() const override;
    [[nodiscard]] std::optional<std::int32_t> integerProperty(SenderID service, std::string_view key) const override;
    [[nodiscard]] std::optional<std::string> textProperty(SenderID service, std::string_view key) const override;
    void setProperty(SenderID service, std::string_view key, std::int32_t value) override;
    Subscription observeProperty(std::string_view key, std::function<void()> handler) override;

    std::map<std::uint64_t, HidRegistryEntry> registryEntries;
    mutable std::atomic<int> senderLookUpCount = 0;
    int writeCount = 0;

private:
    struct Service {
        HidDeviceInfo device;
        Properties properties;
        std::optional<std::string> accelerationType;
    };

    void announce(Signal<>& signal);

    Queue& mainQueue_;
    mutable std::mutex lock_; ///< only the main thread changes `services_`, so it reads them without
    std::map<SenderID, Service> services_;
    SenderID lastID_ = 0;
    Signal<> devicesChanged_;
    std::map<std::string, Signal<>> propertyChanged_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
