#pragma once

#include "ParvexPro/input/InputServices.h"
#include "ParvexPro/input/PointerScrollTap.h"
#include "ParvexPro/input/ScrollProfileResolver.h"
#include "libs/shared-core/StoredSettings.h"

namespace parvex::input {

/// Keeps the scroll tap installed while the feature is on and Accessibility is granted, and the devices watched while
/// it is or the settings window is open. Main thread only.
class ScrollFeatureController {
public:
    ScrollFeatureController(const InputServices& services, PointerDeviceRegistry& deviceRegistry);

    /// A tap that the system refuses is tried again at the next call.
    void apply();
    /// For good.
    void stop();

    void setSettingsWindowIsOpen(bool isOpen);

    /// Enabled, and allowed to work.
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] const StoredSettings<ScrollSettings>& store() const { return store_; }
    [[nodiscard]] PointerDeviceRegistry& deviceRegistry() { return deviceRegistry_; }

private:
    const platform::Permissions& permissions_;
    StoredSettings<ScrollSettings> store_;
    PointerDeviceRegistry& deviceRegistry_;
    ScrollProfileResolver resolver_;
    PointerScrollTap tap_;
    ScrollSettings settings_;
    bool isSettingsWindowOpen_ = false;
    bool isStopped_ = false;
    std::vector<Subscription> observers_;
};

} // namespace parvex::input
