#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"

#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::displays {

namespace {

using enum InstallerError::Case;

constexpr std::int64_t maximumMessageCharacters = 500;

std::string sanitizedHelperMessage(std::string_view message) {
    return sanitizedSingleLine(message, maximumMessageCharacters,
                               localizedString("The display configuration helper could not complete the request."));
}

std::string describe(InstallerError::Case kind) {
    switch (kind) {
    case privilegedWriterUnavailable:
        return localizedString("Custom HiDPI preset writing is not enabled in this build.");
    case privilegedWriterRequiresApproval:
        return localizedString("The display configuration helper needs approval in System Settings.");
    case privilegedWriterFailed: break;
    }
    return sanitizedHelperMessage({});
}

} // namespace

ParvexProHiDPIPresetInstallerError::ParvexProHiDPIPresetInstallerError(Case kind) : Error(describe(kind)), kind(kind) {}

ParvexProHiDPIPresetInstallerError::ParvexProHiDPIPresetInstallerError(std::string_view message, Override state)
    : Error(sanitizedHelperMessage(message)), kind(privilegedWriterFailed), override_(state) {}

std::optional<std::string> ParvexProHiDPIPresetInstallerError::recoverySuggestion() const {
    switch (kind) {
    case privilegedWriterUnavailable:
        return localizedString("Existing resolution switching is available now. Installing new HiDPI backing modes "
                               "needs the Parvex Pro display configuration helper.");
    case privilegedWriterRequiresApproval:
        return localizedString("Open System Settings > General > Login Items & Extensions and allow Parvex Pro "
                               "background items, then try installing the preset again.");
    case privilegedWriterFailed: break;
    }
    if (override_ == Override::changed) {
        return localizedString(
            "The existing mode switcher remains available, and Parvex Pro kept its backup/manifest data unchanged.");
    }
    return localizedString("No display changes were applied. The existing mode switcher remains available, and Parvex "
                           "Pro kept its backup/manifest data unchanged.");
}

} // namespace parvex::displays
