#pragma once

#include "ParvexPro/pocket/SecurePocketTransferCoordinator.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/api/Machine.h"

namespace parvex::pocket {

class SecurePocketOpenRouter;
class SecurePocketWindow;
class SecurePocketWindowController;

/// Secure Pocket's submenu, and the packages and links that are opened with the application. Neither the disk nor
/// the keychain is touched before first use.
class SecurePocketFeature final : public ui::Feature {
public:
    SecurePocketFeature(const platform::Machine& machine, ui::Shell& shell);
    ~SecurePocketFeature() override;

    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    bool open(const Url& url) override;

private:
    void addRow(QMenu& menu, std::string_view title, std::string_view symbol, std::function<void()> action);
    void addVaultRows(QMenu& menu);
    void addTransferRows(QMenu& menu);

    [[nodiscard]] SecurePocketWindowController& securePocketWindowController();
    [[nodiscard]] SecurePocketOpenRouter& securePocketOpenRouter();

    ui::Shell& shell_;
    platform::Dialogs& dialogs_;
    platform::Pasteboard& pasteboard_;
    const platform::Screens& screens_;
    SecurePocketVaultStore vaultStore_; ///< each part gets a copy
    SecurePocketTransferCoordinator securePocketTransferCoordinator_;
    std::unique_ptr<SecurePocketWindow> window_;
    std::unique_ptr<SecurePocketOpenRouter> router_;
};

} // namespace parvex::pocket
