#include "ParvexPro/audio/AudioMixerFeatureController.h"

#include "libs/audio-mixer/AudioMixerDisplay.h"
#include "platform/api/Processes.h"

namespace parvex::audio {

namespace {

constexpr Seconds recentWindow = 300s;

} // namespace

AudioMixerFeatureController::Services AudioMixerFeatureController::Services::of(const platform::Machine& machine) {
    return {machine.audio,
            machine.scheduler,
            machine.files,
            machine.folders,
            machine.bundle,
            machine.workspace,
            machine.processes.currentProcessIdentifier()};
}

AudioMixerFeatureController::AudioMixerFeatureController(const Services& services,
                                                         StoredSettings<AudioMixerSettings> stored,
                                                         AudioCapturePermission& permission)
    : services_(services),
      stored_(stored),
      permission_(permission),
      discovery_(services.audio, services.ownProcessIdentifier, services.bundle.identifier()),
      settingsObserver_(stored_.observe([this] { apply(); })) {
    discovery_.responsibleBundleIdentifierResolver = [this](int pid) {
        return resolveResponsibleBundleIdentifier(pid);
    };
}

void AudioMixerFeatureController::apply() {
    settings_ = stored_.load();
    if (!settings_.isEnabled || !services_.audio.supportsProcessTaps()) {
        dropEngine();
    } else if (engineBox_) {
        engineBox_->refresh();
    } else {
        engineBox_.emplace(services_.audio, services_.scheduler, discovery_,
                           AudioMixerRuleStore(services_.files, services_.folders));
        engineBox_->permissionProvider = [this] { return permission_.audioCaptureAuthorizationStatus(); };
        engineBox_->start();
    }
}

void AudioMixerFeatureController::stop() {
    settingsObserver_.reset();
    dropEngine();
}

void AudioMixerFeatureController::dropEngine() {
    if (engineBox_) {
        engineBox_->stop();
        engineBox_.reset();
    }
}

std::vector<AudioMixerRow> AudioMixerFeatureController::menuRows() const {
    if (!engineBox_) {
        return {};
    }
    using enum AudioMixerDisplay::Include;
    const Date now = services_.scheduler.now();
    return AudioMixerDisplay::rows(discovery_.liveApps(now), engineBox_->rules(),
                                   settings_.showRecentlyControlled ? recentlyControlled : playingOnly, now,
                                   recentWindow);
}

void AudioMixerFeatureController::setVolume(const AudioMixerRow& row, double volume) {
    if (engineBox_) {
        engineBox_->setVolume(row.appID, row.displayName, volume);
        ensureAudioCapturePermission();
    }
}

void AudioMixerFeatureController::setMuted(const AudioMixerRow& row, bool muted) {
    if (engineBox_) {
        engineBox_->setMuted(muted, row.appID, row.displayName);
        ensureAudioCapturePermission();
    }
}

void AudioMixerFeatureController::resetAllRules() {
    if (engineBox_) {
        engineBox_->resetAllRules();
    }
}

void AudioMixerFeatureController::emergencyRestore() {
    if (engineBox_) {
        engineBox_->emergencyRestore();
    }
    dropEngine();
    stored_.update([](AudioMixerSettings& settings) { settings.isEnabled = false; });
}

void AudioMixerFeatureController::ensureAudioCapturePermission(std::function<void()> onAnswer) {
    if (permission_.audioCaptureAuthorizationStatus() != AudioPermissionStatus::notDetermined) {
        return;
    }
    permission_.requestAudioCaptureAuthorization(
        lifetime_.guard([this, onAnswer = std::move(onAnswer)](bool isGranted) {
            if (isGranted && engineBox_) {
                engineBox_->refresh();
            }
            if (onAnswer) {
                onAnswer();
            }
        }));
}

void AudioMixerFeatureController::askForPermissionOrOpenSettings(std::function<void()> onAnswer) {
    if (permission_.audioCaptureAuthorizationStatus() == AudioPermissionStatus::notDetermined) {
        ensureAudioCapturePermission(std::move(onAnswer));
    } else {
        permission_.openSystemSettings();
    }
}

std::optional<std::string> AudioMixerFeatureController::resolveResponsibleBundleIdentifier(int pid) const {
    const int responsible = pid < 1 ? 0 : services_.audio.responsibleProcess(pid).value_or(0);
    if (responsible < 1 || responsible == pid) {
        return std::nullopt;
    }
    const auto application = services_.workspace.runningApplication(responsible);
    return application ? application->bundleIdentifier : std::nullopt;
}

} // namespace parvex::audio
