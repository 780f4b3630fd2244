#include "ParvexPro/audio/ui/AudioMixerFeature.h"

#include "ParvexPro/audio/ui/AudioMixerSettingsWindowController.h"
#include "platform/api/Processes.h"

namespace parvex::audio {

namespace {

using ui::localized;
using TextRow = ui::MenuTextItemView;

constexpr int menuWidth = 320;
constexpr Seconds rowRefreshInterval = 0.75s;

} // namespace

AudioMixerFeature::AudioMixerFeature(const platform::Machine& machine, ui::Shell& shell)
    : shell_(shell),
      screens_(machine.screens),
      scheduler_(machine.scheduler),
      workspace_(machine.workspace),
      stored_(machine.defaults.standard(), machine.notifications),
      permission_(machine.audio, machine.defaults.standard(), machine.dialogs, machine.workspace),
      outputDevice_(machine.audio, machine.scheduler),
      controller_(AudioMixerFeatureController::Services::of(machine), stored_, permission_) {}

AudioMixerFeature::~AudioMixerFeature() = default;

void AudioMixerFeature::start() {
    settingsObserver_ = stored_.observe([this] { shell_.requestMenuRefresh("audio mixer settings changed"); });
    controller_.apply();
}

void AudioMixerFeature::stop() {
    onboarding_.reset();
    rowTimer_.reset();
    settingsObserver_.reset();
    controller_.stop();
}

void AudioMixerFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section == ui::MenuSection::audio) {
        buildSubmenu(menu);
    } else if (section == ui::MenuSection::settingsFeatures) {
        addSettingsRow(menu);
    }
}

void AudioMixerFeature::buildSubmenu(QMenu& menu) {
    submenu_ = ui::addSubmenu(menu, localized("Audio Mixer"), "speaker.wave.2");
    submenu_->setMinimumWidth(menuWidth);
    enabledRow_ = ui::addCheckRow(*submenu_, localized("Enabled"), [this](bool isOn) { setEnabled(isOn); });
    outputRow_ = ui::addRow<TextRow>(*submenu_, QString(), TextRow::Style::detail);
    noticeRow_ = ui::addRow<TextRow>(*submenu_);
    noticeRow_->setTone(ui::Tone::secondary);
    appRows_.emplace(*submenu_, *submenu_->addSeparator(), controller_, workspace_);
    addSettingsRow(*submenu_);
}

void AudioMixerFeature::addSettingsRow(QMenu& menu) {
    ui::addAction(menu, localized("Audio Mixer Settings..."), [this] {
        if (!settingsWindow_) {
            settingsWindow_ =
                std::make_unique<AudioMixerSettingsWindowController>(screens_, controller_, stored_, permission_);
        }
        settingsWindow_->showWindow();
    });
}

void AudioMixerFeature::refreshMenu() {
    const AudioMixerSettings settings = stored_.load();
    submenu_->menuAction()->setVisible(settings.showInMenuBar);
    enabledRow_->setChecked(settings.isEnabled);
    // The audio system is only asked while someone is looking.
    if (!rowTimer_ || !settings.showInMenuBar) {
        return;
    }
    const auto output = settings.isEnabled ? outputDevice_.defaultOutputDevice() : std::nullopt;
    const auto outputName = output ? output->name : std::nullopt;
    outputRow_->menuItem().setVisible(settings.isEnabled);
    outputRow_->setTitle(outputName ? localized("Output: %@", *outputName) : localized("No output device"));
    appRows_->refresh();
    // Without an output the mixer has nowhere to play an app's sound, and its rows would move and do nothing.
    const bool hasNowhereToPlay = settings.isEnabled && !output && !appRows_->isEmpty();
    appRows_->setEnabled(!hasNowhereToPlay);
    const bool isSupported = permission_.audioCaptureAuthorizationStatus() != AudioPermissionStatus::unsupportedOS;
    noticeRow_->setTitle(localized(!isSupported       ? "Not available on this system."
                                   : hasNowhereToPlay ? "Levels need an output device."
                                                      : "No apps are playing audio right now."));
    noticeRow_->menuItem().setVisible(!isSupported || hasNowhereToPlay || (settings.isEnabled && appRows_->isEmpty()));
}

void AudioMixerFeature::menuWillOpen() {
    // An app that was started since the last change is not tapped yet, and its row must not show a level unheard.
    controller_.apply();
    appRows_->clear();
    rowTimer_ = scheduler_.every(rowRefreshInterval, [this] { refreshMenu(); });
}

std::vector<ui::PermissionEntry> AudioMixerFeature::permissionEntries() {
    using enum ui::PermissionEntry::State;
    const AudioPermissionStatus status = permission_.audioCaptureAuthorizationStatus();
    const auto stateWithout = allowsUserAction(status) ? missing : unavailable;
    return {{
        .title = localizedString("System Audio Recording"),
        .purpose = localizedString("Lets the Audio Mixer set the volume of each app. Nothing is recorded."),
        .state = isGranted(status) ? granted : stateWithout,
        .isUpToTheUser = permission_.isUpToTheUser(),
        .buttonTitle = permission_.buttonTitle(),
        .action = [this] { controller_.askForPermissionOrOpenSettings(); },
    }};
}

void AudioMixerFeature::setEnabled(bool isEnabled) {
    const auto save = [this, isEnabled] {
        stored_.update([=](AudioMixerSettings& settings) { settings.isEnabled = isEnabled; });
    };
    if (!isEnabled || !permission_.shouldShowOnboarding()) {
        save();
        return;
    }
    shell_.closeMenu();
    onboarding_ = scheduler_.after(0s, [this, save] {
        if (permission_.presentOnboarding()) {
            save();
        }
    });
}

} // namespace parvex::audio
