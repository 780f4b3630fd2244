#pragma once

#include "ParvexPro/input/DeviceProfiles.h"
#include "ParvexPro/input/PointerDeviceDescriptor.h"
#include "platform/api/Defaults.h"

namespace parvex::input {

/// A device's own values, as they were before the first write. One that it lacks is absent.
struct PersistedPointerOriginalProperties {
    std::optional<double> pointerResolution;
    std::optional<double> pointerAcceleration;
    std::string accelerationKey;
    std::optional<std::int64_t> useLinearScaling;

    static void members(auto& member) {
        member("pointerResolution", &PersistedPointerOriginalProperties::pointerResolution);
        member("pointerAcceleration", &PersistedPointerOriginalProperties::pointerAcceleration);
        member("accelerationKey", &PersistedPointerOriginalProperties::accelerationKey);
        member("useLinearScaling", &PersistedPointerOriginalProperties::useLinearScaling);
    }
};

/// Applies pointer profiles by writing the devices' properties. A device's own values are saved before the first write
/// and kept until they have been written back, through an unplugging or a crash. Main thread only.
class PointerHIDPropertyController {
public:
    /// `onSystemPropertyChanged` is told when someone else changes a pointer's speed or acceleration.
    PointerHIDPropertyController(platform::HidDevices& hidDevices, platform::Defaults& defaults,
                                 const platform::Clock& clock, std::function<void()> onSystemPropertyChanged);

    /// Restores the devices that have no profile any more, and all of them when the settings are not enabled.
    /// `devices`, in display order, lend their profiles to services that look like them.
    void applyProfiles(const PointerSettings& settings, const std::vector<PointerDeviceDescriptor>& devices);
    /// Restores every attached device, and stops observing.
    void stop();
    /// Restores every attached device, and gives up the values of the others.
    void restoreAndForgetOriginals();

private:
    using Originals = PersistedPointerOriginalProperties;

    /// Its key is the descriptor's `id`, which the services of one device share.
    struct PointerHIDService {
        platform::SenderID client;
        PointerDeviceDescriptor descriptor;
    };

    [[nodiscard]] std::vector<PointerHIDService> currentServices();
    void installPropertyObserver();

    const Originals& captureOriginalProperties(const PointerHIDService& service);
    void applyPointerProfile(platform::SenderID service, const PointerProfile& profile, const Originals& originals);
    void restoreOriginalPointerProperties(const std::string& key, const std::vector<PointerHIDService>& services);
    void restoreAllOriginalProperties();
    void writeOriginals(platform::SenderID service, const Originals& originals);

    [[nodiscard]] std::string accelerationPropertyKey(platform::SenderID service) const;
    [[nodiscard]] std::optional<double> readFixed(platform::SenderID service, std::string_view key) const;
    void writeFixed(platform::SenderID service, std::string_view key, double value);

    [[nodiscard]] std::map<std::string, Originals> loadPersistedOriginals() const;
    void savePersistedOriginals();

    platform::HidDevices& hidDevices_;
    platform::Defaults& defaults_;
    const platform::Clock& clock_;
    std::function<void()> onSystemPropertyChanged_;
    Instant suppressPropertyObserverUntil_ = Instant::min();
    std::set<std::string> currentlyAppliedServiceKeys_;
    std::map<std::string, Originals> persistedOriginalsByServiceKey_;
    std::vector<Subscription> propertyObservers_;
};

} // namespace parvex::input
