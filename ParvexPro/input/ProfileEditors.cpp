#include "ParvexPro/input/ProfileEditors.h"

#include "ParvexPro/input/PointerFeatureController.h"
#include "ParvexPro/input/ScrollFeatureController.h"
#include "libs/shared-core/Localization.h"

namespace parvex::input {

namespace {

/// The part of an editor that only reads and writes its feature's settings.
template <class Settings, class Controller>
class StoredProfileEditor : public DeviceProfileEditor {
protected:
    StoredProfileEditor(const Services& services, Controller& controller, std::string_view activeDeviceDidChange)
        : DeviceProfileEditor(services, controller.deviceRegistry(),
                              {Settings::didChangeNotification, activeDeviceDidChange}),
          controller_(controller) {}

    [[nodiscard]] Controller& controller() const { return controller_; }

private:
    using Profile = typename decltype(Settings::deviceProfiles)::mapped_type;

    [[nodiscard]] bool loadIsEnabled() const override { return controller_.store().load().isEnabled; }

    void storeIsEnabled(bool isEnabled) override {
        controller_.store().update([&](Settings& settings) { settings.isEnabled = isEnabled; });
    }

    [[nodiscard]] ProfileValues loadProfile(const std::optional<std::string>& device) const override {
        const Profile profile = device ? controller_.store().load().deviceProfiles[*device] : Profile{};
        const auto& [speed, acceleration, disableAcceleration] = profile;
        return {speed, acceleration, disableAcceleration};
    }

    void storeProfile(const std::string& device, const ProfileValues& values) override {
        controller_.store().update([&](Settings& settings) {
            settings.deviceProfiles[device] = {values.speed, values.acceleration, values.disableAcceleration};
        });
    }

    void setWindowIsOpen(bool isOpen) override { controller_.setSettingsWindowIsOpen(isOpen); }

    Controller& controller_;
};

class PointerProfileEditor final : public StoredProfileEditor<PointerSettings, PointerFeatureController> {
public:
    PointerProfileEditor(const Services& services, PointerFeatureController& controller)
        : StoredProfileEditor(services, controller, PointerDeviceRegistry::activePointerDeviceDidChange) {
        reloadControls();
    }

private:
    [[nodiscard]] RecentDevices recentDevices(const PointerDeviceRegistry& registry) const override {
        return {registry.recentExternalPointerDeviceIdentifier(), registry.recentPointerDeviceIdentifier()};
    }

    /// The system may now allow the tap that it refused.
    void didRequestPermission() override { controller().updateMonitoringState(); }

    [[nodiscard]] platform::Alert restoreQuestion() const override {
        return {
            .title = localizedString("Restore system pointer defaults?"),
            .message = localizedString(
                "Turns off pointer profiles and returns every pointer to its original system speed and acceleration."),
        };
    }

    void restoreSystemDefaults() override { controller().restoreSystemDefaults(); }
};

class ScrollProfileEditor final : public StoredProfileEditor<ScrollSettings, ScrollFeatureController> {
public:
    ScrollProfileEditor(const Services& services, ScrollFeatureController& controller)
        : StoredProfileEditor(services, controller, PointerDeviceRegistry::activeScrollDeviceDidChange) {
        reloadControls();
    }

private:
    [[nodiscard]] RecentDevices recentDevices(const PointerDeviceRegistry& registry) const override {
        return {.inUse = registry.recentScrollDeviceIdentifier()};
    }

    /// The device in use may already be the one shown.
    [[nodiscard]] bool reloadsForActiveDevice() const override {
        return !isSelected(controller().deviceRegistry().recentScrollDeviceIdentifier());
    }

    [[nodiscard]] platform::Alert restoreQuestion() const override {
        return {
            .title = localizedString("Restore system scrolling defaults?"),
            .message = localizedString(
                "Turns off scroll adjustments and returns every mouse to its original system scrolling."),
        };
    }

    void restoreSystemDefaults() override { controller().store().save({}); }
};

} // namespace

std::unique_ptr<DeviceProfileEditor> makePointerProfileEditor(const DeviceProfileEditor::Services& services,
                                                              PointerFeatureController& controller) {
    return std::make_unique<PointerProfileEditor>(services, controller);
}

std::unique_ptr<DeviceProfileEditor> makeScrollProfileEditor(const DeviceProfileEditor::Services& services,
                                                             ScrollFeatureController& controller) {
    return std::make_unique<ScrollProfileEditor>(services, controller);
}

} // namespace parvex::input
