#pragma once

#include "ParvexPro/safes/SafeWindows.h"

namespace parvex::safes {

/// The real windows. It holds nothing, so each owner of a coordinator simply keeps one beside it.
class WidgetSafeWindows final : public SafeWindows {
public:
    [[nodiscard]] std::optional<Operation>
    chooseArchiveOperation(std::span<const SecureArchiveFileFormat> formats) override;
    [[nodiscard]] std::optional<SecureArchiveFileFormat>
    chooseEncryptedFileType(Target target, std::span<const SecureArchiveFileFormat> formats) override;
    [[nodiscard]] std::optional<PathSelection> chooseItems(const std::vector<SecureArchiveListedEntry>& entries,
                                                           const std::string& archiveName) override;
    [[nodiscard]] std::unique_ptr<ProgressPanel> showProgress(const std::string& title,
                                                              std::function<void()> onCancel) override;
};

} // namespace parvex::safes
