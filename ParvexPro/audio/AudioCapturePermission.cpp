#include "ParvexPro/audio/AudioCapturePermission.h"

#include "libs/shared-core/Localization.h"

namespace parvex::audio {

namespace {

using CaptureAccess = platform::AudioSystem::CaptureAccess;

constexpr std::string_view onboardingShownKey = "parvexPro.audioMixer.onboardingShown";
constexpr std::string_view settingsAddress =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

} // namespace

AudioPermissionStatus AudioCapturePermission::audioCaptureAuthorizationStatus() const {
    if (!audio_.supportsProcessTaps()) {
        return AudioPermissionStatus::unsupportedOS;
    }
    switch (audio_.captureAccess()) {
    case CaptureAccess::granted: return AudioPermissionStatus::granted;
    case CaptureAccess::denied: return AudioPermissionStatus::denied;
    default: return AudioPermissionStatus::notDetermined;
    }
}

void AudioCapturePermission::openSystemSettings() {
    workspace_.open(*Url::parse(settingsAddress));
}

std::string AudioCapturePermission::buttonTitle() const {
    if (audioCaptureAuthorizationStatus() == AudioPermissionStatus::notDetermined) {
        return localizedString("Grant Access");
    }
    // Where no settings hold the permission, there is nothing for the button to do.
    return workspace_.canOpen(*Url::parse(settingsAddress)) ? localizedString("Open Settings") : std::string();
}

bool AudioCapturePermission::shouldShowOnboarding() const {
    return defaults_.storedBool(onboardingShownKey) != true && audio_.captureAccess() != CaptureAccess::granted;
}

bool AudioCapturePermission::presentOnboarding() {
    if (!shouldShowOnboarding()) {
        return true;
    }
    const auto answer = dialogs_.run({
        .title = localizedString("Enable Audio Mixer"),
        .message = localizedString(
            "Audio Mixer lets Parvex Pro adjust the volume of individual apps.\n\nAudio is processed locally on this "
            "Mac. Parvex Pro does not record, save, upload, or transcribe your audio.\n\nmacOS will ask for "
            "permission to capture system audio. After you allow it, quit and reopen Parvex Pro so the change takes "
            "effect."),
        .buttons = {localizedString("Continue"), localizedString("Cancel")},
    });
    if (answer.isFirstButton()) {
        defaults_.set(onboardingShownKey, true);
    }
    return answer.isFirstButton();
}

} // namespace parvex::audio
