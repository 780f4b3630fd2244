#pragma once

#include "libs/foundation/Error.h"

namespace parvex::displays {

/// What goes wrong on the application's side of changing a display override.
class ParvexProHiDPIPresetInstallerError : public Error {
public:
    enum class Case { privilegedWriterFailed, privilegedWriterUnavailable, privilegedWriterRequiresApproval };
    /// Whether the daemon had already done its part.
    enum class Override { unchanged, changed };

    explicit ParvexProHiDPIPresetInstallerError(Case kind);
    /// `privilegedWriterFailed`, with a message that is already localized.
    explicit ParvexProHiDPIPresetInstallerError(std::string_view message, Override state = Override::unchanged);

    [[nodiscard]] std::optional<std::string> recoverySuggestion() const override;

    Case kind;

private:
    Override override_ = Override::unchanged;
};

using InstallerError = ParvexProHiDPIPresetInstallerError;

} // namespace parvex::displays
