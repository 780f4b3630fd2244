#pragma once

#include "ParvexPro/input/AccessibilityAccess.h"
#include "ParvexPro/input/PointerDeviceRegistry.h"
#include "platform/api/Dialogs.h"

namespace parvex::input {

/// The three values that a pointer profile and a scroll profile both come down to.
struct ProfileValues {
    double speed = 0;
    double acceleration = 0;
    bool disableAcceleration = false;

    bool operator==(const ProfileValues&) const = default;
};

/// What a window of per-mouse profiles shows and does. It follows the mouse in use until the user picks one, and saves
/// every change at once. Main thread only.
class DeviceProfileEditor : public Interface {
public:
    struct Services {
        platform::NotificationCenter& notifications;
        platform::Dialogs& dialogs;
        AccessibilityAccess access;
    };

    struct Controls {
        bool isEnabled = false;
        bool isTrusted = false;
        bool canOpenAccessibilitySettings = false;
        std::vector<PointerDeviceDescriptor> devices;
        std::optional<std::string> selectedDeviceIdentifier;
        std::string detailText;
        ProfileValues profile;

        bool operator==(const Controls&) const = default;
    };

    [[nodiscard]] const Published<Controls>& controls() const { return controls_; }

    void windowWillShow();
    void windowDidClose() { setWindowIsOpen(false); }

    void enabledChanged(bool isOn) { storeIsEnabled(isOn); }
    void requestAccessibilityPermission();
    void refreshDevices();
    void deviceSelectionChanged(const std::string& identifier);
    void storeSelectedProfile(const ProfileValues& profile);
    void confirmRestoreSystemDefaults();

protected:
    struct Notifications {
        std::string_view settingsDidChange;
        std::string_view activeDeviceDidChange;
    };

    struct RecentDevices {
        SharedIdentifier inUse;    ///< wins over the selection, unless the user made that
        SharedIdentifier fallback; ///< for when the selected device is gone
    };

    /// The derived constructor ends with `reloadControls`.
    DeviceProfileEditor(const Services& services, PointerDeviceRegistry& registry, Notifications names);

    void reloadControls();

    /// Whether the controls show that device, or none while it is none.
    [[nodiscard]] bool isSelected(const SharedIdentifier& device) const;

private:
    [[nodiscard]] virtual bool loadIsEnabled() const = 0;
    virtual void storeIsEnabled(bool isEnabled) = 0;
    /// The default one for no device, and for a device that has none.
    [[nodiscard]] virtual ProfileValues loadProfile(const std::optional<std::string>& device) const = 0;
    virtual void storeProfile(const std::string& device, const ProfileValues& profile) = 0;
    [[nodiscard]] virtual RecentDevices recentDevices(const PointerDeviceRegistry& registry) const = 0;
    /// Unless the user picked a device.
    [[nodiscard]] virtual bool reloadsForActiveDevice() const { return true; }
    virtual void setWindowIsOpen(bool isOpen) = 0;
    virtual void didRequestPermission() {}
    /// Without its buttons.
    [[nodiscard]] virtual platform::Alert restoreQuestion() const = 0;
    virtual void restoreSystemDefaults() = 0;

    [[nodiscard]] const PointerDeviceDescriptor*
    editedDevice(const std::vector<PointerDeviceDescriptor>& devices) const;

    platform::Dialogs& dialogs_;
    AccessibilityAccess access_;
    PointerDeviceRegistry& registry_;
    std::optional<std::string> selectedDeviceIdentifier_;
    bool userPickedDevice_ = false;
    Published<Controls> controls_;
    std::vector<Subscription> observers_;
};

} // namespace parvex::input
