#include "ParvexPro/audio/ui/AudioMixerSettingsWindowController.h"

#include "ParvexPro/ui-kit/Placement.h"

namespace parvex::audio {

using namespace ui;

AudioMixerSettingsWindowController::AudioMixerSettingsWindowController(const platform::Screens& screens,
                                                                       AudioMixerFeatureController& controller,
                                                                       StoredSettings<AudioMixerSettings> stored,
                                                                       AudioCapturePermission& permission)
    : controller_(controller),
      stored_(stored),
      permission_(permission),
      window_(screens, localized("Audio Mixer Settings"), {508, 0}),
      settingsObserver_(stored_.observe([this] { refreshControls(); })) {
    auto* grouping =
        note(localized("Some apps run inside another app and share its audio. For example, a website you open as an "
                       "app from Chrome runs inside Chrome, so it appears and is controlled under the parent app "
                       "rather than as its own item."));
    window_.setContent(column({generalSection(), section(localized("How apps appear"), {grouping}), privacySection(),
                               troubleshootingSection(), buttonRow({}, {window_.doneButton()})},
                              sectionSpacing));
}

void AudioMixerSettingsWindowController::showWindow() {
    refreshControls();
    window_.present(CindralEscapeClosingWindow::Placement::centred);
}

LayoutItem AudioMixerSettingsWindowController::generalSection() {
    const auto option = [this](std::string_view title, bool AudioMixerSettings::* field) {
        return checkBox(localized(title), [this, field](bool isOn) { optionChanged(field, isOn); });
    };
    enableCheckbox_ = option("Enable Audio Mixer", &AudioMixerSettings::isEnabled);
    showInMenuBarCheckbox_ = option("Show Audio Mixer in menu bar", &AudioMixerSettings::showInMenuBar);
    showRecentlyControlledCheckbox_ =
        option("Show recently controlled apps", &AudioMixerSettings::showRecentlyControlled);
    return section(localized("General"), {enableCheckbox_, showInMenuBarCheckbox_, showRecentlyControlledCheckbox_});
}

LayoutItem AudioMixerSettingsWindowController::privacySection() {
    auto* promise = note(localized(
        "Audio is processed locally on this Mac. Parvex Pro does not record, save, upload, or transcribe audio."));
    auto* name = label(localized("System Audio Recording"), {12, QFont::Medium});
    permissionStatusLabel_ = label({}, {12});
    permissionButton_ = button({}, [this] { handlePermissionButton(); });
    return section(localized("Privacy"), {promise, row({name, permissionStatusLabel_, Stretch{}, permissionButton_})});
}

LayoutItem AudioMixerSettingsWindowController::troubleshootingSection() {
    auto* restore = button(localized("Emergency Restore Audio"), [this] { emergencyRestore(); });
    auto* resetAll = button(localized("Reset All App Volumes"), [this] { controller_.resetAllRules(); });
    return section(localized("Troubleshooting"), {row({restore, resetAll, Stretch{}})});
}

void AudioMixerSettingsWindowController::refreshControls() {
    const AudioMixerSettings settings = stored_.load();
    enableCheckbox_->setChecked(settings.isEnabled);
    showInMenuBarCheckbox_->setChecked(settings.showInMenuBar);
    showRecentlyControlledCheckbox_->setChecked(settings.showRecentlyControlled);

    const bool hasPermission = isGranted(permission_.audioCaptureAuthorizationStatus());
    permissionStatusLabel_->setText(localized(hasPermission ? "Granted" : "Needed"));
    permissionStatusLabel_->setTone(hasPermission ? Tone::success : Tone::warning);
    const std::string buttonTitle = permission_.buttonTitle();
    setTitle(*permissionButton_, qt(buttonTitle));
    permissionButton_->setVisible(!buttonTitle.empty());
}

void AudioMixerSettingsWindowController::optionChanged(bool AudioMixerSettings::* option, bool isOn) {
    if (option == &AudioMixerSettings::isEnabled && isOn && !permission_.presentOnboarding()) {
        enableCheckbox_->setChecked(false);
        return;
    }
    stored_.update([&](AudioMixerSettings& settings) { settings.*option = isOn; });
}

void AudioMixerSettingsWindowController::handlePermissionButton() {
    controller_.askForPermissionOrOpenSettings(lifetime_.guard([this] { refreshControls(); }));
    refreshControls();
}

void AudioMixerSettingsWindowController::emergencyRestore() {
    controller_.emergencyRestore();
    refreshControls();
}

} // namespace parvex::audio
