#pragma once

#include "ParvexPro/safes/SecureArchiveFileFormat.h"
#include "libs/foundation/Lifetime.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

#include <span>

namespace parvex::safes {

/// The panel of one running operation. Destroying it closes it.
class ProgressPanel : public Interface {
public:
    virtual void applyProgress(const SecureArchiveProgress& progress) = 0;
};

/// The windows of the Safe flows that are more than an alert. The choosers are modal, and give nothing when they are
/// cancelled. Main thread only.
class SafeWindows : public Interface {
public:
    struct Operation {
        ArchiveOperationChoice choice;
        std::optional<std::string> password; ///< confirmed and not empty when encrypting, absent when compressing
    };

    enum class Target { newFile, existingFile };

    /// `formats` are the ones this system can make, in the order of `allFileFormats`; only they are offered.
    [[nodiscard]] virtual std::optional<Operation>
    chooseArchiveOperation(std::span<const SecureArchiveFileFormat> formats) = 0;
    [[nodiscard]] virtual std::optional<SecureArchiveFileFormat>
    chooseEncryptedFileType(Target target, std::span<const SecureArchiveFileFormat> formats) = 0;
    /// The top-most items that the user left checked; never empty.
    [[nodiscard]] virtual std::optional<PathSelection> chooseItems(const std::vector<SecureArchiveListedEntry>& entries,
                                                                   const std::string& archiveName) = 0;

    /// Cancelling only calls the handler; the panel stays until the work has noticed.
    [[nodiscard]] virtual std::unique_ptr<ProgressPanel> showProgress(const std::string& title,
                                                                      std::function<void()> onCancel) = 0;
};

} // namespace parvex::safes
