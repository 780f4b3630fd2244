#pragma once

#include "ParvexPro/pocket/SecurePocketWindowController.h"
#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

class QLabel;

namespace parvex::pocket {

/// The vault's one window. It owns its controller, shows what that tells it and forwards its buttons.
class SecurePocketWindow final : public ui::CindralEscapeClosingWindow, private SecurePocketView {
public:
    SecurePocketWindow(const platform::Screens& screens, SecurePocketVaultStore vaultStore, platform::Dialogs& dialogs,
                       const platform::Pasteboard& pasteboard);

    [[nodiscard]] SecurePocketWindowController& controller() { return controller_; }

private:
    void buildPocketWindowContent();

    void showWindow() override { present(); }
    void showStatus(std::string_view status) override;
    void showRows(const std::vector<PocketItemRow>& rows) override;
    void showNotice(std::string_view notice) override;
    [[nodiscard]] std::optional<SecurePocketNoteDraft> askForNote() override;

    SecurePocketWindowController controller_;
    QVBoxLayout* listStack_;
    QLabel* statusLabel_;
};

} // namespace parvex::pocket
