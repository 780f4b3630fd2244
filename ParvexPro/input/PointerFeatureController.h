#pragma once

#include "ParvexPro/input/InputServices.h"
#include "ParvexPro/input/PointerActiveDeviceTap.h"
#include "ParvexPro/input/PointerDeviceRegistry.h"
#include "ParvexPro/input/PointerHIDPropertyController.h"
#include "libs/shared-core/StoredSettings.h"

namespace parvex::input {

/// Keeps each mouse at its pointer profile whatever the settings, the devices and the system do, and follows the mouse
/// in use while the feature is on or its window is open. Main thread only.
class PointerFeatureController {
public:
    explicit PointerFeatureController(const InputServices& services);

    void updateMonitoringState();
    void applyProfiles();
    /// For good: every attached device gets its own values back.
    void stop();

    void setSettingsWindowIsOpen(bool isOpen);
    /// Switches the feature off and forgets the devices' own values. The profiles stay.
    void restoreSystemDefaults();

    [[nodiscard]] const PointerSettings& settings() const { return settings_; }
    [[nodiscard]] const StoredSettings<PointerSettings>& store() const { return store_; }
    [[nodiscard]] PointerDeviceRegistry& deviceRegistry() { return deviceRegistry_; }

private:
    [[nodiscard]] bool isWanted() const { return !isStopped_ && (settings_.isEnabled || settingsWindowIsOpen_); }
    void settingsDidChange();

    StoredSettings<PointerSettings> store_;
    PointerDeviceRegistry deviceRegistry_;
    PointerActiveDeviceTap activeDeviceTap_;
    PointerHIDPropertyController hidPropertyController_;
    PointerSettings settings_;
    bool settingsWindowIsOpen_ = false;
    bool isStopped_ = false;
    Subscription settingsObserver_;
    Subscription devicesObserver_;
    std::vector<Subscription> reassertObservers_;
};

} // namespace parvex::input
