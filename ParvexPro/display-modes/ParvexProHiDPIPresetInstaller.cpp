#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstaller.h"

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "libs/shared-core/AppIdentity.h"

#include <algorithm>

namespace parvex::displays {

namespace {

using platform::Private;
using Sizes = std::vector<DisplayResolutionSize>;

Path presetsFolder(const platform::Bundle& bundle, const platform::Folders& folders) {
    return applicationSupportFolderURL(bundle, folders) / "DisplayResolutionPresets";
}

std::string listed(const Sizes& sizes) {
    std::string list;
    for (const DisplayResolutionSize size : sizes) {
        list += (list.empty() ? "" : ",") + size.text();
    }
    return list;
}

/// Once the daemon has written, no failure may tell the user that nothing was changed.
void afterOverrideChanged(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& error) {
        throw InstallerError(error.what(), InstallerError::Override::changed);
    }
}

} // namespace

ParvexProHiDPIPresetInstaller::ParvexProHiDPIPresetInstaller(const FileSystem& files, const platform::Clock& clock,
                                                             const platform::Bundle& bundle,
                                                             const platform::Folders& folders,
                                                             ParvexProDisplaySystemConfigurationWriting& writer,
                                                             const platform::Logger& log)
    : clock_(clock),
      appVersion_(currentAppVersion(bundle)),
      writer_(writer),
      overrideStore_(files, clock, folders.displayOverrides, presetsFolder(bundle, folders) / "SystemOverrideBackups"),
      manifests_(files, clock, presetsFolder(bundle, folders), log),
      log_(log) {}

ParvexProHiDPIPresetInstaller::Installation
ParvexProHiDPIPresetInstaller::installPreset(const std::vector<HiDPIPreset>& presets, const Display& display) {
    if (presets.empty()) {
        return {};
    }
    Sizes requested;
    std::ranges::transform(presets, std::back_inserter(requested), &HiDPIPreset::backingSize);

    const auto former = manifests_.prepareChange(display, beforeInstallLabel);
    const auto request = overrideStore_.prepareWriteRequest(display, requested);
    if (!writer_.isAvailable()) {
        log_.notice("{}",
                    Private{fmt::format("hidpi install blocked displayID={} reason=writer-unavailable requested=[{}]",
                                        display.displayID, listed(requested))});
        throw InstallerError(InstallerError::Case::privilegedWriterUnavailable);
    }
    writer_.write(request);

    const HiDPIPresetManifest manifest = makeManifest(former, requested, display);
    afterOverrideChanged([&] { manifests_.writeManifest(manifest, display); });
    log_.notice(
        "{}", Private{fmt::format("hidpi install success displayID={} added=[{}] existing=[{}] backupCreated={}",
                                  display.displayID, listed(request.addedScaledResolutions),
                                  listed(request.alreadyPresentScaledResolutions), request.backupFileURL.has_value())});
    return {manifest.addedScaledResolutions, !request.addedScaledResolutions.empty()};
}

std::size_t ParvexProHiDPIPresetInstaller::removeInstalledPresets(const Display& display) {
    const auto manifest = loadManifest(display);
    if (!manifest) {
        return 0;
    }
    const Sizes& recorded = manifest->addedScaledResolutions;

    manifests_.prepareChange(display, beforeRemoveLabel);
    const auto request = overrideStore_.prepareRemovalRequest(display, recorded);
    if (!request) {
        manifests_.removeManifest(display);
        return recorded.size();
    }
    if (!writer_.isAvailable()) {
        log_.notice("{}",
                    Private{fmt::format("hidpi remove blocked displayID={} reason=writer-unavailable managed=[{}]",
                                        display.displayID, listed(recorded))});
        throw InstallerError(InstallerError::Case::privilegedWriterUnavailable);
    }
    writer_.remove(*request);

    afterOverrideChanged([&] { manifests_.removeManifest(display); });
    log_.notice("{}", Private{fmt::format("hidpi remove success displayID={} removed=[{}] backupCreated=true",
                                          display.displayID, listed(request->removedScaledResolutions))});
    return request->removedScaledResolutions.size();
}

std::map<DisplayResolutionSize, bool>
ParvexProHiDPIPresetInstaller::installedPresetAvailability(const Display& display,
                                                           std::span<const DisplayModeDescriptor> modes) const {
    std::map<DisplayResolutionSize, bool> availability;
    if (const auto manifest = loadManifest(display)) {
        for (const DisplayResolutionSize size : manifest->addedScaledResolutions) {
            availability[size] = std::ranges::count(modes, size, &DisplayModeDescriptor::pixelSize) != 0;
        }
    }
    return availability;
}

HiDPIPresetManifest ParvexProHiDPIPresetInstaller::makeManifest(const std::optional<HiDPIPresetManifest>& former,
                                                                const Sizes& sizes, const Display& display) const {
    const Date now = clock_.now();
    const HiDPIPresetManifest blank{.displayKey = display.stableKey,
                                    .displayName = display.displayName,
                                    .nativeSize = display.nativeSize,
                                    .createdAt = now,
                                    .appVersion = appVersion_};
    return former.value_or(blank).addingScaledResolutions(sizes, now);
}

} // namespace parvex::displays
