#include "ParvexPro/input/PointerDeviceRegistry.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::input {

namespace {

/// Many keyboards also declare a mouse, for their media keys or macros.
bool isKeyboard(const platform::HidDeviceInfo& device) {
    return std::ranges::any_of(device.usagePairs, [](platform::HidUsage usage) {
        return usage == platform::hidUsages::keyboard || usage == platform::hidUsages::keypad;
    });
}

/// The nearest entry, from the sender's own upwards, that says what hardware it is.
std::optional<platform::HidRegistryEntry> lookUpRegistryIdentity(const platform::HidDevices& hidDevices,
                                                                 platform::SenderID sender) {
    constexpr int maximumEntries = 10;
    std::optional<std::uint64_t> next = sender;
    for (int count = 0; next && count < maximumEntries; ++count) {
        auto entry = hidDevices.registryEntry(*next);
        if (!entry || (entry->vendorID && entry->productID) || entry->product) {
            return entry;
        }
        next = entry->parent;
    }
    return std::nullopt;
}

bool hasIdentity(const PointerDeviceDescriptor& device, const platform::HidRegistryEntry& identity) {
    const std::int64_t vendor = identity.vendorID.value_or(0);
    const std::int64_t product = identity.productID.value_or(0);
    return vendor != 0 || product != 0 ? device.vendorID == vendor && device.productID == product
                                       : device.displayName == identity.product;
}

} // namespace

PointerDeviceRegistry::PointerDeviceRegistry(platform::HidDevices& hidDevices, platform::Scheduler& scheduler,
                                             platform::NotificationCenter& notifications)
    : hidDevices_(hidDevices), scheduler_(scheduler), notifications_(notifications) {}

void PointerDeviceRegistry::addRequester(std::string_view name) {
    activeRequesters_.emplace(name);
    updateMonitoring();
}

void PointerDeviceRegistry::removeRequester(std::string_view name) {
    activeRequesters_.erase(std::string(name));
    updateMonitoring();
}

void PointerDeviceRegistry::refreshDevices() {
    if (!hotPlugObserver_) {
        return;
    }
    std::map<std::string, Device> devices;
    for (const platform::HidDeviceInfo& device : hidDevices_.pointingDevices()) {
        if (!isKeyboard(device)) {
            const PointerDeviceDescriptor descriptor = descriptorForDevice(device);
            devices[descriptor.id] = {descriptor, descriptor.isExternalPointerDevice()};
        }
    }
    {
        const std::scoped_lock lock(lock_);
        std::erase_if(state_.senderIDToDeviceID,
                      [&](const auto& entry) { return !entry.second || !devices.contains(*entry.second); });
        state_.devicesByIdentifier = std::move(devices);
    }
    announce(devicesDidChange);
}

SharedIdentifier PointerDeviceRegistry::deviceIdentifierForSenderID(platform::SenderID sender) {
    std::unique_lock lock(lock_);
    if (const auto cached = state_.senderIDToDeviceID.find(sender); cached != state_.senderIDToDeviceID.end()) {
        return cached->second;
    }
    lock.unlock();
    SharedIdentifier identifier = resolve(sender);
    lock.lock();
    return state_.senderIDToDeviceID.try_emplace(sender, std::move(identifier)).first->second;
}

void PointerDeviceRegistry::noteActiveSender(platform::SenderID sender) {
    const SharedIdentifier identifier = deviceIdentifierForSenderID(sender);
    if (!identifier) {
        return;
    }
    const Instant now = scheduler_.uptime();
    {
        const std::scoped_lock lock(lock_);
        state_.recentPointerDeviceIdentifier = identifier;
        state_.recentPointerDeviceUpdatedAt = now;
        SharedIdentifier& active = state_.recentExternalPointerDeviceIdentifier;
        if (active && *active == *identifier) {
            return;
        }
        const auto device = state_.devicesByIdentifier.find(*identifier);
        if (device == state_.devicesByIdentifier.end() || !device->second.isExternal) {
            return;
        }
        active = identifier;
    }
    announce(activePointerDeviceDidChange);
    announce(activeScrollDeviceDidChange);
}

std::vector<PointerDeviceDescriptor> PointerDeviceRegistry::sortedDevices() const {
    std::vector<PointerDeviceDescriptor> devices;
    {
        const std::scoped_lock lock(lock_);
        for (const auto& [identifier, device] : state_.devicesByIdentifier) {
            devices.push_back(device.descriptor);
        }
    }
    std::ranges::stable_sort(devices, [](const auto& left, const auto& right) {
        return std::is_lt(text::collate(left.displayName, right.displayName, text::Collation::caseInsensitive));
    });
    return devices;
}

SharedIdentifier PointerDeviceRegistry::recentPointerDeviceIdentifier() const {
    const std::scoped_lock lock(lock_);
    return state_.recentPointerDeviceIdentifier;
}

Instant PointerDeviceRegistry::recentPointerDeviceUpdatedAt() const {
    const std::scoped_lock lock(lock_);
    return state_.recentPointerDeviceUpdatedAt;
}

SharedIdentifier PointerDeviceRegistry::recentExternalPointerDeviceIdentifier() const {
    const std::scoped_lock lock(lock_);
    return state_.recentExternalPointerDeviceIdentifier;
}

SharedIdentifier PointerDeviceRegistry::recentScrollDeviceIdentifier() const {
    return recentExternalPointerDeviceIdentifier();
}

void PointerDeviceRegistry::updateMonitoring() {
    if (!activeRequesters_.empty() && !hotPlugObserver_) {
        startMonitoring();
    } else if (activeRequesters_.empty() && hotPlugObserver_) {
        stopMonitoring();
    }
}

void PointerDeviceRegistry::startMonitoring() {
    hotPlugObserver_ = hidDevices_.observeDevices([this] { refreshDevices(); });
    refreshDevices();
}

void PointerDeviceRegistry::stopMonitoring() {
    hotPlugObserver_.reset();
    {
        const std::scoped_lock lock(lock_);
        state_ = {};
    }
    announce(devicesDidChange);
}

SharedIdentifier PointerDeviceRegistry::resolve(platform::SenderID sender) const {
    if (const auto device = hidDevices_.deviceOfSender(sender)) {
        return std::make_shared<const std::string>(descriptorForDevice(*device).id);
    }
    if (const auto identity = lookUpRegistryIdentity(hidDevices_, sender)) {
        const std::scoped_lock lock(lock_);
        for (const auto& [identifier, device] : state_.devicesByIdentifier) {
            if (hasIdentity(device.descriptor, *identity)) {
                return std::make_shared<const std::string>(identifier);
            }
        }
    }
    return nullptr;
}

void PointerDeviceRegistry::announce(std::string_view name) {
    scheduler_.post(lifetime_.guard([this, name] { notifications_.post(name); }));
}

} // namespace parvex::input
