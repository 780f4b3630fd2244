#pragma once

#include "libs/audio-mixer/AudioMixerModel.h"
#include "platform/api/AudioSystem.h"
#include "platform/api/Defaults.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Workspace.h"

namespace parvex::audio {

/// The permission to capture other apps' sound, and the explanation that comes before it is first needed.
class AudioCapturePermission {
public:
    AudioCapturePermission(platform::AudioSystem& audio, platform::Defaults& defaults, platform::Dialogs& dialogs,
                           platform::Workspace& workspace)
        : audio_(audio), defaults_(defaults), dialogs_(dialogs), workspace_(workspace) {}

    [[nodiscard]] AudioPermissionStatus audioCaptureAuthorizationStatus() const;
    [[nodiscard]] bool isUpToTheUser() const { return audio_.isCaptureAccessUpToTheUser(); }
    void requestAudioCaptureAuthorization(std::function<void(bool isGranted)> completion) {
        audio_.requestCaptureAccess(std::move(completion));
    }
    void openSystemSettings();
    /// For the button that asks while the system still would, and opens its settings after that; empty where there are
    /// no such settings.
    [[nodiscard]] std::string buttonTitle() const;

    [[nodiscard]] bool shouldShowOnboarding() const;
    /// Whether the mixer may be switched on: the user agreed, or did not need asking.
    [[nodiscard]] bool presentOnboarding();

private:
    platform::AudioSystem& audio_;
    platform::Defaults& defaults_;
    platform::Dialogs& dialogs_;
    platform::Workspace& workspace_;
};

} // namespace parvex::audio
