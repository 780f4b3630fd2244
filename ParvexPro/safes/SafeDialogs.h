#pragma once

#include "ParvexPro/safes/SecureArchiveFileFormat.h"
#include "libs/secure-archive/SecureArchiveTypes.h"
#include "platform/api/Dialogs.h"

#include <span>

namespace parvex::safes {

/// Why a typed password cannot be taken, for the red line below the fields. There is no rule of length or strength.
[[nodiscard]] std::optional<std::string> passwordEntryProblem(std::string_view password, std::string_view confirmation);

/// The alerts and file panels of the Safe flows. Cancelling one gives nothing. Main thread only.
class SafeDialogs {
public:
    enum class Confirmation { none, asked };

    SafeDialogs(platform::Dialogs& dialogs, std::string appName);

    [[nodiscard]] const std::string& appName() const { return appName_; }

    /// Asks until the password, taken exactly as typed, is usable.
    [[nodiscard]] std::optional<std::string>
    promptForPasswordConfirmation(std::string title, std::string message,
                                  Confirmation confirmation = Confirmation::none);
    [[nodiscard]] std::optional<SecureArchiveConflictPolicy> chooseRestoreConflictPolicy();
    void presentSecureArchiveFailure(const std::exception& error);
    void presentSkippedItemsReport(std::vector<SecureArchiveWarning> warnings);

    /// With the format's extension. The user has agreed to replace a file of that final name.
    [[nodiscard]] std::optional<Path> chooseNewArchiveDestination(std::span<const Path> selection,
                                                                  SecureArchiveFileFormat format);
    [[nodiscard]] std::optional<Path> chooseExistingArchive(SecureArchiveFileFormat format);
    /// The folder to restore into, which need not exist yet.
    [[nodiscard]] std::optional<Path> chooseRestoreDestination(const Path& archive);

private:
    platform::AlertAnswer runNearPointer(platform::Alert alert);
    [[nodiscard]] std::optional<Path> chooseToSave(const platform::FilePanel& panel);

    platform::Dialogs& dialogs_;
    std::string appName_;
};

} // namespace parvex::safes
