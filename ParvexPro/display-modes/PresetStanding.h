#pragma once

#include "libs/display-features/HiDPIPreset.h"
#include "libs/display-features/HiDPIPresetManifest.h"

namespace parvex::displays {

/// A preset with its status on one display.
struct HiDPIPresetCandidate {
    HiDPIPreset preset;
    HiDPIPresetStatus status = HiDPIPresetStatus::installable;

    [[nodiscard]] bool canInstall() const;
    /// The status, and the warning when there is one.
    [[nodiscard]] std::string statusText() const;
    [[nodiscard]] std::string buttonTitle() const;
};

/// Where presets stand on one display, as of one reading of its modes and its manifest.
struct PresetStanding {
    DisplayResolutionSize nativeSize;
    std::vector<DisplayModeDescriptor> modes;
    std::optional<HiDPIPresetManifest> manifest;
    std::map<DisplayResolutionSize, bool> installedPresetAvailability;
    Date lastBootDate;

    [[nodiscard]] HiDPIPresetCandidate makeCustomHiDPIPresetCandidate(DisplayResolutionSize logicalSize) const;
    /// Unlike a custom one, it shows as rejected when a reboot has not brought its mode.
    [[nodiscard]] HiDPIPresetCandidate curatedCandidate(const HiDPIPreset& preset) const;
    [[nodiscard]] bool hasRebootedSinceInstalling(DisplayResolutionSize backingSize) const;

private:
    [[nodiscard]] HiDPIPresetCandidate candidate(const HiDPIPreset& preset) const;
};

} // namespace parvex::displays
