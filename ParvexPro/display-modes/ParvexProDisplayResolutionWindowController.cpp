#include "ParvexPro/display-modes/ParvexProDisplayResolutionWindowController.h"

#include "ParvexPro/display-modes/Alerts.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::displays {

ParvexProDisplayResolutionWindowController::ParvexProDisplayResolutionWindowController(
    ParvexProDisplayResolutionService service, ParvexProHiDPIPresetInstaller& installer, platform::Scheduler& scheduler,
    platform::Dialogs& dialogs, platform::Workspace& workspace)
    : service_(std::move(service)),
      installer_(installer),
      clock_(scheduler.clock()),
      dialogs_(dialogs),
      switchFlow_(service_, scheduler, dialogs),
      presetFlows_(installer, dialogs, workspace) {}

void ParvexProDisplayResolutionWindowController::reload(std::optional<platform::DisplayId> preferredDisplayID) {
    displays_ = service_.onlineDisplays();
    selectedDisplay_ = displayToSelect(preferredDisplayID);
    standing_.reset();
    if (selectedDisplay_) {
        readSelectedDisplay(*selectedDisplay_);
    }
    reloaded_.emit();
}

void ParvexProDisplayResolutionWindowController::confirmAndApplyMode(std::size_t row, std::size_t refreshIndex) {
    if (!selectedDisplay_ || row >= modeGroups_.size() || refreshIndex >= modeGroups_[row].refreshOptions.size()) {
        return;
    }
    const Display display = *selectedDisplay_;
    const ParvexProDisplayResolutionMode mode = modeGroups_[row].refreshOptions[refreshIndex];
    const bool isConfirmed =
        confirm(dialogs_, localizedString("Switch display resolution?"),
                localizedFormat("Parvex Pro will switch %@ to %@. A 15-second confirmation timer will appear, and the "
                                "previous mode will be restored unless you keep the change.",
                                display.displayName, mode.descriptor.logicalSize.text()),
                {localizedString("Switch"), localizedString("Cancel")});
    if (isConfirmed && switchFlow_.run(mode, display) != ModeSwitchFlow::Outcome::refused) {
        reload();
    }
}

void ParvexProDisplayResolutionWindowController::confirmAndInstallCuratedPreset(std::size_t index) {
    if (selectedDisplay_ && index < presets_.size() &&
        presetFlows_.installCurated(HiDPIPreset(presets_[index]), Display(*selectedDisplay_))) {
        reload();
    }
}

bool ParvexProDisplayResolutionWindowController::confirmAndInstallCustomPreset() {
    const auto candidate = customForm_.status(standing_).candidate;
    if (!selectedDisplay_ || !candidate || !candidate->canInstall()) {
        return false;
    }
    if (presetFlows_.installCustom(candidate->preset, Display(*selectedDisplay_))) {
        reload();
    }
    return true;
}

void ParvexProDisplayResolutionWindowController::confirmAndRemoveInstalledPresets() {
    if (selectedDisplay_ && presetFlows_.removeInstalled(Display(*selectedDisplay_))) {
        reload();
    }
}

std::optional<ParvexProDisplayResolutionDisplay> ParvexProDisplayResolutionWindowController::displayToSelect(
    std::optional<platform::DisplayId> preferredDisplayID) const {
    // The number tells twins apart; the key alone finds a display that came back under another number.
    const auto best = std::ranges::max_element(displays_, {}, [&](const Display& display) {
        const bool hasKey = selectedDisplay_ && display.stableKey == selectedDisplay_->stableKey;
        const bool isSame = hasKey && display.displayID == selectedDisplay_->displayID;
        return std::array{display.displayID == preferredDisplayID, isSame, hasKey, display.isMain};
    });
    return best != displays_.end() ? std::optional(*best) : std::nullopt;
}

void ParvexProDisplayResolutionWindowController::readSelectedDisplay(const Display& display) {
    const auto modes = service_.availableModes(display);
    modeGroups_ = buildModeGroups(modes);
    presets_ = HiDPIPresetCatalog::presetsForNativeSize(display.nativeSize);

    std::vector<DisplayModeDescriptor> descriptors;
    std::ranges::transform(modes, std::back_inserter(descriptors), &ParvexProDisplayResolutionMode::descriptor);
    standing_ =
        PresetStanding{.nativeSize = display.nativeSize,
                       .modes = descriptors,
                       .manifest = installer_.loadManifest(display),
                       .installedPresetAvailability = installer_.installedPresetAvailability(display, descriptors),
                       .lastBootDate = clock_.bootDate()};
}

} // namespace parvex::displays
