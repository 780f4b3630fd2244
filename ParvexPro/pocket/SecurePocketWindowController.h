#pragma once

#include "ParvexPro/pocket/SecurePocketView.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Pasteboard.h"

namespace parvex::pocket {

/// Lists the vault in its window and carries out the window's actions. Every failure ends in an alert with a fixed
/// text. Locking only hides the list. Main thread only.
class SecurePocketWindowController {
public:
    SecurePocketWindowController(SecurePocketVaultStore vaultStore, SecurePocketView& view, platform::Dialogs& dialogs,
                                 const platform::Pasteboard& pasteboard);

    /// Also unlocks it and reads the vault again.
    void showSecurePocketWindow();
    void reloadPocketItems();

    void createNote();
    void addFiles();
    void saveClipboard();
    void importPackage();
    void lockPocket();
    /// For a package that the user has already agreed to import.
    void importConfirmedPackage(const Path& packageURL);

private:
    [[nodiscard]] PocketItemRow makePocketItemRow(const SecurePocketVaultRecord& record) const;
    void importPackageFile(const Path& packageURL);
    /// Reloads the list when the work succeeds.
    void changeVault(std::string_view failureText, const std::function<void()>& work);
    /// The cause, when there is one, stands below the text.
    void showPocketError(std::string_view text, std::string cause = {});

    SecurePocketVaultStore vaultStore_;
    SecurePocketView& view_;
    platform::Dialogs& dialogs_;
    const platform::Pasteboard& pasteboard_;
    bool isLocked_ = false;
};

} // namespace parvex::pocket
