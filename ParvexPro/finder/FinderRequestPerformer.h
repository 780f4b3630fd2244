#pragma once

#include "ParvexPro/finder/SecurePocketFinderActions.h"
#include "ParvexPro/safes/SecureArchiveFinderCoordinator.h"
#include "libs/finder-features/FinderFeaturePreferences.h"
#include "libs/finder-features/FinderOpenActionService.h"
#include "libs/finder-features/NewFileService.h"
#include "libs/finder-features/PasteboardServices.h"

namespace parvex::finder {

/// Carries out what the user chose in the file manager. Only the Safe and Secure Pocket flows show anything; every
/// other failure is a log line. It keeps nothing between requests, so a dialog may let the next one in. Main thread
/// only.
class FinderRequestPerformer {
public:
    FinderRequestPerformer(const FinderServices& services, FinderFeaturePreferences& preferences,
                           safes::SafeWindows& safeWindows,
                           SecurePocketFinderActions::LinkStarter startSecureLinkUpload);

    void performRequest(const FinderOpenRequest& request);
    /// For quitting.
    void cancelSafeOperations();

private:
    using FolderAction = std::function<std::vector<FileUrl>(const FinderSelection& folder)>;

    /// Runs the action in the request's current folder, and reveals what it made.
    void reportNewItemResult(const FinderOpenRequest& request, std::string_view label,
                             const FolderAction& action) const;
    void openWithApplication(const FinderOpenRequest& request);
    void runOpenCommand(const std::string& command, const std::string& appName) const;
    [[nodiscard]] safes::SecureArchiveFinderCoordinator& secureArchiveFinderCoordinator();

    const FinderServices services_;
    FinderFeaturePreferences& preferences_;
    safes::SafeWindows& safeWindows_;
    const FinderOpenActionService openService_;
    const NewFileService newFileService_;
    const PasteboardPasteService pasteboardPasteService_;
    const PasteboardMoveService pasteboardMoveService_;
    const SecurePocketFinderActions securePocket_;
    std::optional<safes::SecureArchiveFinderCoordinator> secureArchiveFinderCoordinator_; ///< made on first use
};

} // namespace parvex::finder
