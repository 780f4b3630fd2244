#include "ParvexPro/safes/ui/WidgetSafeWindows.h"

#include "ParvexPro/safes/ui/FormatChoosers.h"
#include "ParvexPro/safes/ui/SecureArchiveContentsSelectionWindowController.h"
#include "ParvexPro/safes/ui/SecureArchiveProgressWindowController.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"

namespace parvex::safes {

std::optional<SafeWindows::Operation>
WidgetSafeWindows::chooseArchiveOperation(std::span<const SecureArchiveFileFormat> formats) {
    return ArchiveOperationSplitController(screens_, formats).run();
}

std::optional<SecureArchiveFileFormat>
WidgetSafeWindows::chooseEncryptedFileType(Target target, std::span<const SecureArchiveFileFormat> formats) {
    return ArchiveFormatChoiceController(screens_, target, formats).run();
}

std::optional<PathSelection> WidgetSafeWindows::chooseItems(const std::vector<SecureArchiveListedEntry>& entries,
                                                            const std::string& archiveName) {
    return SecureArchiveContentsSelectionWindowController(screens_, entries, archiveName).runModalSelection();
}

std::unique_ptr<ProgressPanel> WidgetSafeWindows::showProgress(const std::string& title,
                                                               std::function<void()> onCancel) {
    auto panel = std::make_unique<SecureArchiveProgressWindowController>(ui::qt(title), std::move(onCancel));
    ui::centerOnScreen(screens_, *panel);
    ui::bringForward(*panel);
    return panel;
}

} // namespace parvex::safes
