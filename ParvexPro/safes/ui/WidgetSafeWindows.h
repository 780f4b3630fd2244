#pragma once

#include "ParvexPro/safes/SafeWindows.h"

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::safes {

/// The real windows. It holds only the screens they are placed on, so each owner of a coordinator simply keeps one
/// beside it.
class WidgetSafeWindows final : public SafeWindows {
public:
    explicit WidgetSafeWindows(const platform::Screens& screens) : screens_(screens) {}

    [[nodiscard]] std::optional<Operation>
    chooseArchiveOperation(std::span<const SecureArchiveFileFormat> formats) override;
    [[nodiscard]] std::optional<SecureArchiveFileFormat>
    chooseEncryptedFileType(Target target, std::span<const SecureArchiveFileFormat> formats) override;
    [[nodiscard]] std::optional<PathSelection> chooseItems(const std::vector<SecureArchiveListedEntry>& entries,
                                                           const std::string& archiveName) override;
    [[nodiscard]] std::unique_ptr<ProgressPanel> showProgress(const std::string& title,
                                                              std::function<void()> onCancel) override;

private:
    const platform::Screens& screens_;
};

} // namespace parvex::safes
