#include "platform/sim/SimulatedHidDevices.h"

namespace parvex::platform {

SenderID SimulatedHidDevices::plugIn(HidDeviceInfo device, Properties properties,
                                     std::optional<std::string> accelerationType) {
    const std::scoped_lock lock(lock_);
    services_[++lastID_] = {std::move(device), std::move(properties), std::move(accelerationType)};
    announce(devicesChanged_);
    return lastID_;
}

void SimulatedHidDevices::unplug(SenderID service) {
    const std::scoped_lock lock(lock_);
    services_.erase(service);
    announce(devicesChanged_);
}

SimulatedHidDevices::Properties SimulatedHidDevices::properties(SenderID service) const {
    return services_.at(service).properties;
}

std::vector<HidDeviceInfo> SimulatedHidDevices::pointingDevices() const {
    std::vector<HidDeviceInfo> devices;
    for (const auto& [id, service] : services_) {
        devices.push_back(service.device);
    }
    return devices;
}

Subscription SimulatedHidDevices::observeDevices(std::function<void()> handler) {
    return devicesChanged_.subscribe(std::move(handler));
}

std::optional<HidDeviceInfo> SimulatedHidDevices::deviceOfSender(SenderID sender) const {
    ++senderLookUpCount;
    const std::scoped_lock lock(lock_);
    const auto found = services_.find(sender);
    return found != services_.end() ? std::optional(found->second.device) : std::nullopt;
}

std::optional<HidRegistryEntry> SimulatedHidDevices::registryEntry(std::uint64_t entryID) const {
    const auto found = registryEntries.find(entryID);
    return found != registryEntries.end() ? std::optional(found->second) : std::nullopt;
}

std::vector<HidService> SimulatedHidDevices::pointerServices() const {
    std::vector<HidService> services;
    for (const auto& [id, service] : services_) {
        services.push_back({id, service.device});
    }
    return services;
}

std::optional<std::int32_t> SimulatedHidDevices::integerProperty(SenderID service, std::string_view key) const {
    const Properties& values = services_.at(service).properties;
    const auto found = values.find(key);
    return found != values.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::string> SimulatedHidDevices::textProperty(SenderID service, std::string_view key) const {
    return key == hidProperties::accelerationType ? services_.at(service).accelerationType : std::nullopt;
}

void SimulatedHidDevices::setProperty(SenderID service, std::string_view key, std::int32_t value) {
    services_.at(service).properties[std::string(key)] = value;
    ++writeCount;
    announce(propertyChanged_[std::string(key)]);
}

Subscription SimulatedHidDevices::observeProperty(std::string_view key, std::function<void()> handler) {
    return propertyChanged_[std::string(key)].subscribe(std::move(handler));
}

void SimulatedHidDevices::announce(Signal<>& signal) {
    if (signal.hasSubscribers()) {
        mainQueue_.post(lifetime_.guard([&signal] { signal.emit(); }));
    }
}

} // namespace parvex::platform
