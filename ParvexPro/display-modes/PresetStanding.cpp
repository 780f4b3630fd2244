#include "ParvexPro/display-modes/PresetStanding.h"

#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

using enum HiDPIPresetStatus;

} // namespace

bool HiDPIPresetCandidate::canInstall() const {
    return status == installable || status == unsupportedAspectRatio || status == mayExceedFramebufferLimit;
}

std::string HiDPIPresetCandidate::statusText() const {
    const std::string warning = preset.warning.value_or("");
    return warning.empty() ? title(status) : title(status) + " - " + warning;
}

std::string HiDPIPresetCandidate::buttonTitle() const {
    switch (status) {
    case alreadyAvailable:
    case availableAfterReboot: return localizedString("Available");
    case installedRebootRequired: return localizedString("Installed");
    case rejectedNotAvailable: return localizedString("Rejected");
    default: return localizedString("Install");
    }
}

HiDPIPresetCandidate PresetStanding::makeCustomHiDPIPresetCandidate(DisplayResolutionSize logicalSize) const {
    return candidate(HiDPIPresetCatalog::customPreset(logicalSize, nativeSize));
}

HiDPIPresetCandidate PresetStanding::curatedCandidate(const HiDPIPreset& preset) const {
    HiDPIPresetCandidate result = candidate(preset);
    if (result.status == installedRebootRequired && hasRebootedSinceInstalling(preset.backingSize())) {
        result.status = rejectedNotAvailable;
    }
    return result;
}

bool PresetStanding::hasRebootedSinceInstalling(DisplayResolutionSize backingSize) const {
    return manifest && lastBootDate > manifest->installDate(backingSize);
}

HiDPIPresetCandidate PresetStanding::candidate(const HiDPIPreset& preset) const {
    using Sizes = std::span<const DisplayResolutionSize>;
    const Sizes installed = manifest ? Sizes(manifest->addedScaledResolutions) : Sizes();
    return {preset, HiDPIPresetCatalog::presetStatus(preset, modes, installed)};
}

} // namespace parvex::displays
