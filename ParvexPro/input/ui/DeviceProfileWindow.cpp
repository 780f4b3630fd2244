#include "ParvexPro/input/ui/DeviceProfileWindow.h"

#include "ParvexPro/input/DeviceProfiles.h"
#include "ParvexPro/input/ProfileEditors.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::input {

namespace {

constexpr QSize contentSize(620, 326);
constexpr int labelWidth = 170;
constexpr int trailingWidth = 120;

/// Devices of one name are told apart by a number.
std::vector<ui::PopUp<std::string>::Choice> deviceChoices(const std::vector<PointerDeviceDescriptor>& devices) {
    std::vector<ui::PopUp<std::string>::Choice> choices;
    std::map<std::string, int> countsByName;
    for (const PointerDeviceDescriptor& device : devices) {
        const int count = ++countsByName[device.displayName];
        choices.push_back(
            {device.id, count == 1 ? ui::qt(device.displayName) : ui::localized("%@ (%d)", device.displayName, count)});
    }
    return choices;
}

} // namespace

/// The texts are keys of the string table.
struct DeviceProfileWindow::Description {
    std::string_view title;
    std::string_view header;
    std::string_view enabledTitle;
    std::string_view accessibilityHelp;
    std::string_view noDeviceTitle;
    std::string_view speedTitle;
    std::string_view accelerationTitle;
    std::string_view disableAccelerationTitle;
    std::string_view disableAccelerationHelp;
    std::string_view restoreHelp; ///< may be empty
    double maximumSpeed;
    double maximumAcceleration;
    int maximumFractionDigits;
};

DeviceProfileWindow::DeviceProfileWindow(const platform::Screens& screens, const Description& description,
                                         std::unique_ptr<DeviceProfileEditor> editor)
    : CindralEscapeClosingWindow(screens, ui::localized(description.title), contentSize), editor_(std::move(editor)) {
    auto* restore =
        ui::button(ui::localized("Restore System Defaults"), [this] { editor_->confirmRestoreSystemDefaults(); });
    if (!description.restoreHelp.empty()) {
        ui::setHelp(*restore, ui::localized(description.restoreHelp));
    }
    setContent(ui::column({ui::note(ui::localized(description.header), ui::bodyFontSize), makeGrid(description),
                           ui::Stretch{}, ui::buttonRow({restore}, {doneButton()})},
                          ui::sectionSpacing));

    onClose = [this] { editor_->windowDidClose(); };
    controlsObserver_ = editor_->controls().subscribe([this](const auto& controls) { updateControls(controls); });
    updateControls(editor_->controls().get());
}

void DeviceProfileWindow::showWindow() {
    editor_->windowWillShow();
    present();
}

QLayout* DeviceProfileWindow::makeGrid(const Description& description) {
    auto* grid = new ui::FormGrid(labelWidth, trailingWidth);
    enabledCheckbox_ =
        ui::checkBox(ui::localized(description.enabledTitle), [this](bool isOn) { editor_->enabledChanged(isOn); });
    grid->addWideRow(enabledCheckbox_);
    accessibilityRow_.emplace(*grid, ui::localized(description.accessibilityHelp),
                              [this] { editor_->requestAccessibilityPermission(); });

    devicePopup_ = ui::popUp<std::string>({}, [this](const std::string& id) { editor_->deviceSelectionChanged(id); });
    devicePopup_->setPlaceholderText(ui::localized(description.noDeviceTitle));
    // A long name gives way; it does not widen the window.
    devicePopup_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addRow(ui::localized("Device"), devicePopup_,
                 ui::button(ui::localized("Refresh"), [this] { editor_->refreshDevices(); }));
    deviceDetailLabel_ = ui::note();
    grid->addDetailRow(deviceDetailLabel_);

    const auto addSlider = [&](std::string_view title, double maximum) {
        return grid->addSliderRow(ui::localized(title), {.range = {0, maximum},
                                                         .maximumFractionDigits = description.maximumFractionDigits,
                                                         .onChange = [this](double) { storeSelectedProfile(); }});
    };
    speedSlider_ = addSlider(description.speedTitle, description.maximumSpeed);
    accelerationSlider_ = addSlider(description.accelerationTitle, description.maximumAcceleration);
    disableAccelerationCheckbox_ =
        ui::checkBox(ui::localized(description.disableAccelerationTitle), [this](bool) { storeSelectedProfile(); });
    grid->addWideRow(ui::withHelp(disableAccelerationCheckbox_, ui::localized(description.disableAccelerationHelp)));
    return grid;
}

void DeviceProfileWindow::updateControls(const DeviceProfileEditor::Controls& controls) {
    enabledCheckbox_->setChecked(controls.isEnabled);
    accessibilityRow_->setGranted(controls.isTrusted, controls.canOpenAccessibilitySettings);
    devicePopup_->setChoices(deviceChoices(controls.devices));
    devicePopup_->select(controls.selectedDeviceIdentifier);
    updateProfileControls(controls);
}

void DeviceProfileWindow::updateProfileControls(const DeviceProfileEditor::Controls& controls) {
    deviceDetailLabel_->setText(ui::qt(controls.detailText));
    speedSlider_->setValue(controls.profile.speed);
    accelerationSlider_->setValue(controls.profile.acceleration);
    disableAccelerationCheckbox_->setChecked(controls.profile.disableAcceleration);

    const bool hasDevice = controls.selectedDeviceIdentifier.has_value();
    speedSlider_->setEnabled(hasDevice);
    accelerationSlider_->setEnabled(hasDevice && !controls.profile.disableAcceleration);
    disableAccelerationCheckbox_->setEnabled(hasDevice);
}

void DeviceProfileWindow::storeSelectedProfile() {
    editor_->storeSelectedProfile(
        {speedSlider_->value(), accelerationSlider_->value(), disableAccelerationCheckbox_->isChecked()});
}

PointerSettingsWindowController::PointerSettingsWindowController(const platform::Screens& screens,
                                                                 const DeviceProfileEditor::Services& services,
                                                                 PointerFeatureController& controller)
    : DeviceProfileWindow(
          screens,
          {
              .title = "Mouse Sensitivity & Acceleration",
              .header = "Adjust pointer sensitivity and acceleration per mouse. Profiles stay on this Mac and are "
                        "never uploaded.",
              .enabledTitle = "Adjust mouse sensitivity and acceleration",
              .accessibilityHelp = "Used only to automatically detect which mouse you're using. Sensitivity and "
                                   "acceleration still apply without it.",
              .noDeviceTitle = "No mouse detected — move one",
              .speedTitle = "Sensitivity",
              .accelerationTitle = "Acceleration",
              .disableAccelerationTitle = "Disable pointer acceleration",
              .disableAccelerationHelp =
                  "Turn off the acceleration curve so the pointer tracks 1:1. Sensitivity still sets the speed.",
              .restoreHelp =
                  "Turns off pointer profiles and returns every pointer to its original system speed and acceleration.",
              .maximumSpeed = PointerProfile::maximumSensitivity,
              .maximumAcceleration = PointerProfile::maximumAcceleration,
              .maximumFractionDigits = 4,
          },
          makePointerProfileEditor(services, controller)) {}

ScrollSettingsWindowController::ScrollSettingsWindowController(const platform::Screens& screens,
                                                               const DeviceProfileEditor::Services& services,
                                                               ScrollFeatureController& controller)
    : DeviceProfileWindow(
          screens,
          {
              .title = "Scroll Speed & Acceleration",
              .header =
                  "Adjust scroll speed and acceleration per mouse. Profiles stay on this Mac and are never uploaded.",
              .enabledTitle = "Adjust scroll speed and acceleration",
              .accessibilityHelp =
                  "Used to rescale scroll events as they happen. Scroll adjustments only apply while it's granted.",
              .noDeviceTitle = "No device detected — scroll one",
              .speedTitle = "Scroll Speed",
              .accelerationTitle = "Scroll Acceleration",
              .disableAccelerationTitle = "Disable scroll acceleration",
              .disableAccelerationHelp = "Scroll a constant amount per notch instead of accelerating with flick speed.",
              .maximumSpeed = ScrollProfile::maximumSpeed,
              .maximumAcceleration = ScrollProfile::maximumAcceleration,
              .maximumFractionDigits = 2,
          },
          makeScrollProfileEditor(services, controller)) {}

} // namespace parvex::input
