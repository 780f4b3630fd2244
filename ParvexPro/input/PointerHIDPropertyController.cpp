#include "ParvexPro/input/PointerHIDPropertyController.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/Numbers.h"

#include <algorithm>

namespace parvex::input {

namespace {

namespace properties = platform::hidProperties;

constexpr std::string_view originalsKey = "parvexPro.pointer.originalProperties.v1";
/// The system reports our own writes too, and answering those would never end.
constexpr auto echoDuration = 500ms;
constexpr double fixedPointOne = 65536;
constexpr double accelerationOff = -1;

/// From 1200 to 40, evenly in speed, which is its inverse.
double resolutionFor(double sensitivity) {
    constexpr double slowestFactor = 0.0008333333333333334;
    constexpr double factorRange = 0.02416666666666667;
    return 1 / (sensitivity * factorRange + slowestFactor);
}

bool looksLike(const PointerDeviceDescriptor& device, const PointerDeviceDescriptor& service) {
    const auto agree = [](const auto& left, const auto& right) { return !left || !right || left == right; };
    return device.displayName == service.displayName && agree(device.vendorID, service.vendorID) &&
           agree(device.productID, service.productID) && agree(device.transport, service.transport);
}

const PointerProfile* profileFor(const PointerDeviceDescriptor& service,
                                 const ProfilesByDevice<PointerProfile>& profiles,
                                 const std::vector<PointerDeviceDescriptor>& devices) {
    auto profile = profiles.find(service.id);
    if (profile == profiles.end()) {
        const auto device = std::ranges::find_if(devices, [&](const auto& each) { return looksLike(each, service); });
        profile = device != devices.end() ? profiles.find(device->id) : profiles.end();
    }
    return profile != profiles.end() ? &profile->second : nullptr;
}

} // namespace

PointerHIDPropertyController::PointerHIDPropertyController(platform::HidDevices& hidDevices,
                                                           platform::Defaults& defaults, const platform::Clock& clock,
                                                           std::function<void()> onSystemPropertyChanged)
    : hidDevices_(hidDevices),
      defaults_(defaults),
      clock_(clock),
      onSystemPropertyChanged_(std::move(onSystemPropertyChanged)),
      persistedOriginalsByServiceKey_(loadPersistedOriginals()) {}

void PointerHIDPropertyController::applyProfiles(const PointerSettings& settings,
                                                 const std::vector<PointerDeviceDescriptor>& devices) {
    suppressPropertyObserverUntil_ = clock_.uptime() + echoDuration;
    if (!settings.isEnabled) {
        restoreAllOriginalProperties();
        return;
    }
    const auto services = currentServices();
    std::set<std::string> applied;
    for (const PointerHIDService& service : services) {
        if (const PointerProfile* profile = profileFor(service.descriptor, settings.deviceProfiles, devices)) {
            applyPointerProfile(service.client, profile->sanitized(), captureOriginalProperties(service));
            applied.insert(service.descriptor.id);
        }
    }
    for (const std::string& key : currentlyAppliedServiceKeys_) {
        if (!applied.contains(key)) {
            restoreOriginalPointerProperties(key, services);
        }
    }
    currentlyAppliedServiceKeys_ = std::move(applied);
}

void PointerHIDPropertyController::stop() {
    restoreAllOriginalProperties();
    propertyObservers_.clear();
}

void PointerHIDPropertyController::restoreAndForgetOriginals() {
    restoreAllOriginalProperties();
    if (!persistedOriginalsByServiceKey_.empty()) {
        persistedOriginalsByServiceKey_.clear();
        savePersistedOriginals();
    }
}

auto PointerHIDPropertyController::currentServices() -> std::vector<PointerHIDService> {
    installPropertyObserver();
    std::vector<PointerHIDService> services;
    for (const auto& [id, device] : hidDevices_.pointerServices()) {
        services.push_back({id, descriptorForDevice(device)});
    }
    return services;
}

void PointerHIDPropertyController::installPropertyObserver() {
    if (!propertyObservers_.empty()) {
        return;
    }
    for (const std::string_view key : {properties::pointerResolution, properties::mouseAcceleration,
                                       properties::trackpadAcceleration, properties::useLinearScaling}) {
        propertyObservers_.push_back(hidDevices_.observeProperty(key, [this] {
            if (clock_.uptime() >= suppressPropertyObserverUntil_) {
                onSystemPropertyChanged_();
            }
        }));
    }
}

auto PointerHIDPropertyController::captureOriginalProperties(const PointerHIDService& service) -> const Originals& {
    // Saved values win over the live ones, which may be ours, from this run or from one that crashed.
    const auto [entry, isNew] = persistedOriginalsByServiceKey_.try_emplace(service.descriptor.id);
    if (isNew) {
        const std::string accelerationKey = accelerationPropertyKey(service.client);
        entry->second = {
            .pointerResolution = readFixed(service.client, properties::pointerResolution),
            .pointerAcceleration = readFixed(service.client, accelerationKey),
            .accelerationKey = accelerationKey,
            .useLinearScaling = hidDevices_.integerProperty(service.client, properties::useLinearScaling),
        };
        savePersistedOriginals();
    }
    return entry->second;
}

void PointerHIDPropertyController::applyPointerProfile(platform::SenderID service, const PointerProfile& profile,
                                                       const Originals& originals) {
    writeFixed(service, properties::pointerResolution, resolutionFor(profile.sensitivity));
    const bool supportsLinearScaling =
        originals.useLinearScaling || hidDevices_.integerProperty(service, properties::useLinearScaling);
    if (supportsLinearScaling) {
        hidDevices_.setProperty(service, properties::useLinearScaling, profile.disableAcceleration ? 1 : 0);
    }
    if (!profile.disableAcceleration) {
        writeFixed(service, originals.accelerationKey, profile.acceleration);
    } else if (!supportsLinearScaling) {
        writeFixed(service, originals.accelerationKey, accelerationOff);
    }
}

void PointerHIDPropertyController::restoreOriginalPointerProperties(const std::string& key,
                                                                    const std::vector<PointerHIDService>& services) {
    const auto originals = persistedOriginalsByServiceKey_.find(key);
    if (originals == persistedOriginalsByServiceKey_.end()) {
        return;
    }
    bool isAttached = false;
    for (const PointerHIDService& service : services) {
        if (service.descriptor.id == key) {
            writeOriginals(service.client, originals->second);
            isAttached = true;
        }
    }
    if (isAttached) {
        persistedOriginalsByServiceKey_.erase(originals);
        savePersistedOriginals();
    }
}

void PointerHIDPropertyController::restoreAllOriginalProperties() {
    const auto services = currentServices();
    for (const PointerHIDService& service : services) {
        restoreOriginalPointerProperties(service.descriptor.id, services);
    }
    currentlyAppliedServiceKeys_.clear();
}

void PointerHIDPropertyController::writeOriginals(platform::SenderID service, const Originals& originals) {
    if (originals.useLinearScaling) {
        hidDevices_.setProperty(service, properties::useLinearScaling,
                                static_cast<std::int32_t>(*originals.useLinearScaling));
    }
    if (originals.pointerResolution) {
        writeFixed(service, properties::pointerResolution, *originals.pointerResolution);
    }
    if (originals.pointerAcceleration) {
        writeFixed(service, originals.accelerationKey, *originals.pointerAcceleration);
    }
}

std::string PointerHIDPropertyController::accelerationPropertyKey(platform::SenderID service) const {
    const std::string named = hidDevices_.textProperty(service, properties::accelerationType).value_or("");
    return named.empty() ? std::string(properties::mouseAcceleration) : named;
}

std::optional<double> PointerHIDPropertyController::readFixed(platform::SenderID service, std::string_view key) const {
    const auto raw = hidDevices_.integerProperty(service, key);
    return raw ? std::optional(*raw / fixedPointOne) : std::nullopt;
}

void PointerHIDPropertyController::writeFixed(platform::SenderID service, std::string_view key, double value) {
    hidDevices_.setProperty(service, key, rounded<std::int32_t>(value * fixedPointOne));
}

auto PointerHIDPropertyController::loadPersistedOriginals() const -> std::map<std::string, Originals> {
    using Stored = std::map<std::string, Originals>;
    return json::tryDecode<Stored>(defaults_.get<Bytes>(originalsKey).value_or(Bytes{})).value_or(Stored{});
}

void PointerHIDPropertyController::savePersistedOriginals() {
    try {
        if (persistedOriginalsByServiceKey_.empty()) {
            defaults_.remove(originalsKey);
        } else {
            defaults_.set(originalsKey, json::encode(persistedOriginalsByServiceKey_));
        }
    } catch (const CodingError&) {
        return;
    }
    // They are of use after a crash only if they reach the disk before the device is changed.
    defaults_.synchronize();
}

} // namespace parvex::input
