#pragma once

#include "ParvexPro/display-modes/ManifestStore.h"
#include "ParvexPro/display-modes/ParvexProDisplayConfigHelperWriter.h"
#include "libs/display-features/HiDPIPreset.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"

namespace parvex::displays {

/// Adds HiDPI backing sizes to a display's override and records them, so that a removal touches only what we put
/// there. It creates nothing on disk before the first change. Changes throw `Error`. Main thread only.
class ParvexProHiDPIPresetInstaller {
public:
    using Display = ParvexProDisplayResolutionDisplay;

    struct Installation {
        std::vector<DisplayResolutionSize> recordedSizes; ///< all that the manifest now holds
        bool didAddSize = false;                          ///< to the override file, which then needs a reboot
    };

    ParvexProHiDPIPresetInstaller(const FileSystem& files, const platform::Clock& clock, const platform::Bundle& bundle,
                                  const platform::Folders& folders, ParvexProDisplaySystemConfigurationWriting& writer,
                                  const platform::Logger& log);

    Installation installPreset(const std::vector<HiDPIPreset>& presets, const Display& display);
    /// The number of sizes removed.
    std::size_t removeInstalledPresets(const Display& display);

    [[nodiscard]] bool isWriterAvailable() const { return writer_.isAvailable(); }
    [[nodiscard]] std::optional<HiDPIPresetManifest> loadManifest(const Display& display) const {
        return manifests_.loadManifest(display);
    }
    /// For each recorded size, whether one of the modes has that many pixels.
    [[nodiscard]] std::map<DisplayResolutionSize, bool>
    installedPresetAvailability(const Display& display, std::span<const DisplayModeDescriptor> modes) const;

private:
    [[nodiscard]] HiDPIPresetManifest makeManifest(const std::optional<HiDPIPresetManifest>& former,
                                                   const std::vector<DisplayResolutionSize>& sizes,
                                                   const Display& display) const;

    const platform::Clock& clock_;
    std::string appVersion_;
    ParvexProDisplaySystemConfigurationWriting& writer_;
    ParvexProDisplayOverrideStore overrideStore_;
    ManifestStore manifests_;
    platform::Logger log_;
};

} // namespace parvex::displays
