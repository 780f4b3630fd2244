#pragma once

#include "ParvexPro/audio/AudioMixerFeatureController.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::audio {

class AudioMixerSettingsWindowController {
public:
    AudioMixerSettingsWindowController(const platform::Screens& screens, AudioMixerFeatureController& controller,
                                       StoredSettings<AudioMixerSettings> stored, AudioCapturePermission& permission);

    void showWindow();

private:
    [[nodiscard]] ui::LayoutItem generalSection();
    [[nodiscard]] ui::LayoutItem privacySection();
    [[nodiscard]] ui::LayoutItem troubleshootingSection();
    void refreshControls();

    void optionChanged(bool AudioMixerSettings::* option, bool isOn);
    void handlePermissionButton();
    void emergencyRestore();

    AudioMixerFeatureController& controller_;
    StoredSettings<AudioMixerSettings> stored_;
    AudioCapturePermission& permission_;

    ui::CindralEscapeClosingWindow window_;
    QCheckBox* enableCheckbox_ = nullptr;
    QCheckBox* showInMenuBarCheckbox_ = nullptr;
    QCheckBox* showRecentlyControlledCheckbox_ = nullptr;
    ui::Label* permissionStatusLabel_ = nullptr;
    QPushButton* permissionButton_ = nullptr;
    Subscription settingsObserver_;
    Lifetime lifetime_;
};

} // namespace parvex::audio
