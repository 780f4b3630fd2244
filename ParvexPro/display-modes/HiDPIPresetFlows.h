#pragma once

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstaller.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Workspace.h"

namespace parvex::displays {

/// Asks before presets are installed or removed, and tells how it went. Each flow answers whether it succeeded.
/// Main thread only.
class HiDPIPresetFlows {
public:
    using Display = ParvexProDisplayResolutionDisplay;

    HiDPIPresetFlows(ParvexProHiDPIPresetInstaller& installer, platform::Dialogs& dialogs,
                     platform::Workspace& workspace);

    [[nodiscard]] bool installCurated(const HiDPIPreset& preset, const Display& display);
    [[nodiscard]] bool installCustom(const HiDPIPreset& preset, const Display& display);
    [[nodiscard]] bool removeInstalled(const Display& display);

private:
    [[nodiscard]] bool confirmAndInstall(std::string title, std::string message, const HiDPIPreset& preset,
                                         const Display& display);
    void showInstallError(const Error& error, std::string fallback);
    void showHelperApprovalAlert();

    ParvexProHiDPIPresetInstaller& installer_;
    platform::Dialogs& dialogs_;
    platform::Workspace& workspace_;
};

} // namespace parvex::displays
