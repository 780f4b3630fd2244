#include "ParvexPro/input/ui/InputFeature.h"

#include "ParvexPro/input/ui/DeviceProfileWindow.h"
#include "ParvexPro/input/ui/KeyButtonRemappingSettingsWindowController.h"
#include "ParvexPro/ui-kit/Menus.h"

namespace parvex::input {

namespace {

template <class Settings>
void storeIsEnabled(const StoredSettings<Settings>& store, bool isEnabled) {
    store.update([&](Settings& settings) { settings.isEnabled = isEnabled; });
}

} // namespace

InputFeature::InputFeature(const platform::Machine& machine, ui::Shell& shell)
    : shell_(shell),
      screens_(machine.screens),
      keyboard_(machine.keyboard),
      thread_(machine.scheduler),
      services_(InputServices::of(machine, thread_)),
      windowServices_{machine.notifications, machine.dialogs, {machine.permissions, machine.workspace}},
      pointer_(services_),
      scroll_(services_, pointer_.deviceRegistry()),
      remapping_(services_) {}

InputFeature::~InputFeature() = default;

void InputFeature::start() {
    isStarted_ = true;
    for (const std::string_view name : {PointerSettings::didChangeNotification, ScrollSettings::didChangeNotification,
                                        KeyButtonRemappingSettings::didChangeNotification}) {
        settingsObservers_.push_back(
            services_.notifications.observe(name, [this] { shell_.requestMenuRefresh("input settings changed"); }));
    }
    pointer_.updateMonitoringState();
    pointer_.applyProfiles();
    scroll_.apply();
    remapping_.applySettings();
}

void InputFeature::stop() {
    settingsObservers_.clear();
    pointer_.stop();
    scroll_.stop();
    remapping_.stop();
}

void InputFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section != ui::MenuSection::input) {
        return;
    }
    QMenu& rows = *ui::addSubmenu(menu, ui::localized("Mouse & Keyboard"), "computermouse");
    pointerRow_ = ui::addCheckRow(rows, ui::localized("Mouse Sensitivity & Acceleration"),
                                  [this](bool isOn) { storeIsEnabled(pointer_.store(), isOn); });
    ui::addAction(rows, ui::localized("Pointer Settings..."), [this] { openPointerSettings(); });
    rows.addSeparator();
    scrollRow_ = ui::addCheckRow(rows, ui::localized("Scroll Speed & Acceleration"),
                                 [this](bool isOn) { storeIsEnabled(scroll_.store(), isOn); });
    ui::addAction(rows, ui::localized("Scroll Settings..."), [this] { openScrollSettings(); });
    rows.addSeparator();
    remappingRow_ = ui::addCheckRow(rows, ui::localized("Key & Button Remapping"),
                                    [this](bool isOn) { toggleKeyButtonRemapping(isOn); });
    ui::addAction(rows, ui::localized("Remapping Settings..."), [this] { openKeyButtonRemappingSettings(); });
}

void InputFeature::refreshMenu() {
    pointerRow_->setChecked(pointer_.settings().isEnabled);
    scrollRow_->setChecked(scroll_.isActive());
    remappingRow_->setChecked(remapping_.settings().isEnabled);
    // Nothing announces that the permission was granted or taken away, so this is one of the moments to look.
    if (isStarted_ && remapping_.settings().isEnabled) {
        remapping_.applySettings();
    }
}

void InputFeature::toggleKeyButtonRemapping(bool isOn) {
    storeIsEnabled(remapping_.store(), isOn);
    if (isOn) {
        shell_.requestAccessibility();
    }
}

void InputFeature::openPointerSettings() {
    if (!pointerWindow_) {
        pointerWindow_ = std::make_unique<PointerSettingsWindowController>(screens_, windowServices_, pointer_);
    }
    pointerWindow_->showWindow();
    shell_.refreshMenuState();
}

void InputFeature::openScrollSettings() {
    if (!scrollWindow_) {
        scrollWindow_ = std::make_unique<ScrollSettingsWindowController>(screens_, windowServices_, scroll_);
    }
    scrollWindow_->showWindow();
    shell_.refreshMenuState();
}

void InputFeature::openKeyButtonRemappingSettings() {
    if (!remappingWindow_) {
        remappingWindow_ = std::make_unique<KeyButtonRemappingSettingsWindowController>(
            screens_, remapping_.store(), windowServices_.access, services_.inputEvents, keyboard_,
            services_.scheduler);
    }
    remappingWindow_->showWindow();
}

} // namespace parvex::input
