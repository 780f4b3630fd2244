#include "ParvexPro/display-modes/HiDPIPresetFlows.h"

#include "ParvexPro/display-modes/Alerts.h"
#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

HiDPIPresetFlows::HiDPIPresetFlows(ParvexProHiDPIPresetInstaller& installer, platform::Dialogs& dialogs,
                                   platform::Workspace& workspace)
    : installer_(installer), dialogs_(dialogs), workspace_(workspace) {}

bool HiDPIPresetFlows::installCurated(const HiDPIPreset& preset, const Display& display) {
    return confirmAndInstall(localizedString("Install HiDPI preset?"),
                             localizedFormat("Parvex Pro will install the %@ backing mode for %@. A reboot may be "
                                             "required before the new HiDPI mode appears.",
                                             preset.backingSize().text(), display.displayName),
                             preset, display);
}

bool HiDPIPresetFlows::installCustom(const HiDPIPreset& preset, const Display& display) {
    return confirmAndInstall(
        localizedString("Install custom HiDPI preset?"),
        localizedFormat("Parvex Pro will install the %@ backing mode so macOS can expose %@ HiDPI for %@. A reboot may "
                        "be required before the new HiDPI mode appears.",
                        preset.backingSize().text(), preset.logicalSize().text(), display.displayName),
        preset, display);
}

bool HiDPIPresetFlows::removeInstalled(const Display& display) {
    if (!confirm(dialogs_, localizedString("Remove Parvex Pro custom display presets?"),
                 localizedString("Parvex Pro will remove only presets it recorded for this display. Existing settings "
                                 "made by you or by other display utilities are left alone unless they are part of "
                                 "Parvex Pro's own manifest."),
                 {localizedString("Remove"), localizedString("Cancel")})) {
        return false;
    }
    try {
        const std::size_t count = installer_.removeInstalledPresets(display);
        showInfoAlert(dialogs_, localizedString("Custom presets removed."),
                      localizedFormat("Removed %d Parvex Pro preset(s).", count));
        return true;
    } catch (const Error& error) {
        showInstallError(error, localizedString("No custom presets were removed."));
        return false;
    }
}

bool HiDPIPresetFlows::confirmAndInstall(std::string title, std::string message, const HiDPIPreset& preset,
                                         const Display& display) {
    if (preset.warning) {
        message += "\n\n" + *preset.warning;
    }
    message += "\n\n" + localizedString("If the display configuration helper is not already enabled, macOS will ask "
                                        "you to approve it in System Settings before the preset can be installed.");
    if (!confirm(dialogs_, std::move(title), std::move(message),
                 {localizedString("Install"), localizedString("Cancel")})) {
        return false;
    }
    try {
        const bool needsReboot = installer_.installPreset({preset}, display).didAddSize;
        showInfoAlert(dialogs_, localizedString("HiDPI preset installed."),
                      localizedString(needsReboot ? "A reboot may be required before new HiDPI modes appear."
                                                  : "No reboot is required."));
        return true;
    } catch (const Error& error) {
        showInstallError(error, localizedString("The preset was not installed."));
        return false;
    }
}

void HiDPIPresetFlows::showInstallError(const Error& error, std::string fallback) {
    const auto* own = dynamic_cast<const InstallerError*>(&error);
    if (own != nullptr && own->kind == InstallerError::Case::privilegedWriterRequiresApproval) {
        showHelperApprovalAlert();
    } else {
        showWarningAlert(dialogs_, error.what(), error.recoverySuggestion().value_or(std::move(fallback)));
    }
}

void HiDPIPresetFlows::showHelperApprovalAlert() {
    if (confirm(dialogs_, localizedString("Approve the Parvex Pro display helper"),
                localizedString("macOS needs you to allow Parvex Pro's display configuration helper before it can "
                                "change display modes. In System Settings → General → Login Items & Extensions, "
                                "enable it under “Allow in the Background,” then try again."),
                {localizedString("Open System Settings"), localizedString("OK")})) {
        workspace_.open(Url::parse(platform::loginItemsPane).value());
    }
}

} // namespace parvex::displays
