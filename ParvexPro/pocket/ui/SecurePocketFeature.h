#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/api/Machine.h"

namespace parvex::pocket {

class SecurePocketOpenRouter;
class SecurePocketWindow;
class SecurePocketWindowController;

/// Secure Pocket's submenu, and the packages and links that are opened with the application. Its parts are made on
/// first use; until then neither the disk nor the keychain is touched.
class SecurePocketFeature final : public ui::Feature {
public:
    SecurePocketFeature(const platform::Machine& machine, ui::Shell& shell);
    ~SecurePocketFeature() override;

    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    bool open(const Url& url) override;

private:
    void addRow(QMenu& menu, std::string_view title, std::string_view symbol, std::function<void()> action);
    void addVaultRows(QMenu& menu);

    [[nodiscard]] SecurePocketWindowController& securePocketWindowController();
    [[nodiscard]] SecurePocketOpenRouter& securePocketOpenRouter();

    ui::Shell& shell_;
    platform::Dialogs& dialogs_;
    platform::Pasteboard& pasteboard_;
    SecurePocketVaultStore vaultStore_; ///< each part gets a copy
    std::unique_ptr<SecurePocketWindow> window_;
    std::unique_ptr<SecurePocketOpenRouter> router_;
};

} // namespace parvex::pocket
