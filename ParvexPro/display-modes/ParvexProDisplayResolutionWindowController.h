#pragma once

#include "ParvexPro/display-modes/CustomHiDPIForm.h"
#include "ParvexPro/display-modes/DisplayModeGroup.h"
#include "ParvexPro/display-modes/HiDPIPresetFlows.h"
#include "ParvexPro/display-modes/ModeSwitchFlow.h"

namespace parvex::displays {

/// What the resolution window shows, and what its buttons do. A screen change reloads it even while one of its alerts
/// is up, so each flow works on copies. Main thread only.
class ParvexProDisplayResolutionWindowController {
public:
    using Display = ParvexProDisplayResolutionDisplay;

    ParvexProDisplayResolutionWindowController(ParvexProDisplayResolutionService service,
                                               ParvexProHiDPIPresetInstaller& installer, platform::Scheduler& scheduler,
                                               platform::Dialogs& dialogs, platform::Workspace& workspace);

    /// Reads everything anew, and selects the preferred display, else the one chosen last, else the main one.
    void reload(std::optional<platform::DisplayId> preferredDisplayID = std::nullopt);
    Subscription observeReloads(std::function<void()> handler) const { return reloaded_.subscribe(std::move(handler)); }

    [[nodiscard]] const std::vector<Display>& displays() const { return displays_; }
    [[nodiscard]] const std::optional<Display>& selectedDisplay() const { return selectedDisplay_; }
    [[nodiscard]] const std::vector<DisplayModeGroup>& modeGroups() const { return modeGroups_; }
    [[nodiscard]] const std::vector<HiDPIPreset>& presets() const { return presets_; }
    /// Present whenever a display is selected.
    [[nodiscard]] const std::optional<PresetStanding>& standing() const { return standing_; }
    [[nodiscard]] CustomHiDPIForm& customForm() { return customForm_; }
    [[nodiscard]] bool isWriterAvailable() const { return installer_.isWriterAvailable(); }

    // A row or a preset that is no longer there does nothing.
    void confirmAndApplyMode(std::size_t row, std::size_t refreshIndex);
    void confirmAndInstallCuratedPreset(std::size_t index);
    /// False when the form holds nothing that could be installed.
    [[nodiscard]] bool confirmAndInstallCustomPreset();
    void confirmAndRemoveInstalledPresets();

private:
    [[nodiscard]] std::optional<Display> displayToSelect(std::optional<platform::DisplayId> preferredDisplayID) const;
    void readSelectedDisplay(const Display& display);

    ParvexProDisplayResolutionService service_;
    ParvexProHiDPIPresetInstaller& installer_;
    const platform::Clock& clock_;
    platform::Dialogs& dialogs_;
    ModeSwitchFlow switchFlow_;
    HiDPIPresetFlows presetFlows_;

    std::vector<Display> displays_;
    std::optional<Display> selectedDisplay_;
    std::vector<DisplayModeGroup> modeGroups_;
    std::vector<HiDPIPreset> presets_;
    std::optional<PresetStanding> standing_;
    CustomHiDPIForm customForm_;
    Signal<> reloaded_;
};

} // namespace parvex::displays
