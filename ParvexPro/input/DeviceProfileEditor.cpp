#include "ParvexPro/input/DeviceProfileEditor.h"

#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::input {

DeviceProfileEditor::DeviceProfileEditor(const Services& services, PointerDeviceRegistry& registry, Notifications names)
    : dialogs_(services.dialogs), access_(services.access), registry_(registry) {
    for (const std::string_view name : {PointerDeviceRegistry::devicesDidChange, names.settingsDidChange}) {
        observers_.push_back(services.notifications.observe(name, [this] { reloadControls(); }));
    }
    observers_.push_back(services.notifications.observe(names.activeDeviceDidChange, [this] {
        if (!userPickedDevice_ && reloadsForActiveDevice()) {
            reloadControls();
        }
    }));
}

void DeviceProfileEditor::windowWillShow() {
    setWindowIsOpen(true);
    userPickedDevice_ = false;
    refreshDevices();
}

void DeviceProfileEditor::requestAccessibilityPermission() {
    access_.promptAndOpenSettings();
    didRequestPermission();
    reloadControls();
}

void DeviceProfileEditor::refreshDevices() {
    registry_.refreshDevices();
    reloadControls();
}

void DeviceProfileEditor::deviceSelectionChanged(const std::string& identifier) {
    userPickedDevice_ = true;
    selectedDeviceIdentifier_ = identifier;
    reloadControls();
}

void DeviceProfileEditor::storeSelectedProfile(const ProfileValues& profile) {
    // A copy, since saving reloads the selection.
    if (const auto device = selectedDeviceIdentifier_) {
        storeProfile(*device, profile);
    }
}

void DeviceProfileEditor::confirmRestoreSystemDefaults() {
    platform::Alert question = restoreQuestion();
    question.buttons = {localizedString("Restore Defaults"), localizedString("Cancel")};
    if (dialogs_.run(question).isFirstButton()) {
        restoreSystemDefaults();
        reloadControls();
    }
}

void DeviceProfileEditor::reloadControls() {
    const auto devices = registry_.sortedDevices();
    const PointerDeviceDescriptor* device = editedDevice(devices);
    selectedDeviceIdentifier_ = device != nullptr ? std::optional(device->id) : std::nullopt;
    controls_.set({
        .isEnabled = loadIsEnabled(),
        .isTrusted = access_.isGranted(),
        .canOpenAccessibilitySettings = access_.canOpenSettings(),
        .devices = devices,
        .selectedDeviceIdentifier = selectedDeviceIdentifier_,
        .detailText = device != nullptr ? device->detailText()
                                        : localizedString("Move a mouse or trackpad, then click Refresh to detect it."),
        .profile = loadProfile(selectedDeviceIdentifier_),
    });
}

bool DeviceProfileEditor::isSelected(const SharedIdentifier& device) const {
    return device ? selectedDeviceIdentifier_ == *device : !selectedDeviceIdentifier_;
}

const PointerDeviceDescriptor*
DeviceProfileEditor::editedDevice(const std::vector<PointerDeviceDescriptor>& devices) const {
    const RecentDevices recent = recentDevices(registry_);
    const std::array<const std::string*, 3> candidates{
        userPickedDevice_ ? nullptr : recent.inUse.get(),
        selectedDeviceIdentifier_ ? &*selectedDeviceIdentifier_ : nullptr,
        recent.fallback.get(),
    };
    for (const std::string* candidate : candidates) {
        const auto listed =
            candidate != nullptr ? std::ranges::find(devices, *candidate, &PointerDeviceDescriptor::id) : devices.end();
        if (listed != devices.end()) {
            return &*listed;
        }
    }
    const auto external = std::ranges::find_if(devices, &PointerDeviceDescriptor::isExternalPointerDevice);
    if (external != devices.end()) {
        return &*external;
    }
    return devices.empty() ? nullptr : &devices.front();
}

} // namespace parvex::input
