#include "ParvexPro/pocket/ui/SecurePocketFeature.h"

#include "ParvexPro/pocket/SecurePocketOpenRouter.h"
#include "ParvexPro/pocket/TransferNotConfigured.h"
#include "ParvexPro/pocket/ui/SecurePocketWindow.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "libs/pocket-storage/ApplicationVault.h"

namespace parvex::pocket {

SecurePocketFeature::SecurePocketFeature(const platform::Machine& machine, ui::Shell& shell)
    : shell_(shell),
      dialogs_(machine.dialogs),
      pasteboard_(machine.pasteboard),
      screens_(machine.screens),
      vaultStore_(
          makeVaultStore(machine.bundle, machine.folders, machine.files, machine.keychain, machine.scheduler.clock())),
      securePocketTransferCoordinator_(TransferServices::of(machine)) {}

SecurePocketFeature::~SecurePocketFeature() = default;

void SecurePocketFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section == ui::MenuSection::pocket) {
        QMenu& submenu = *ui::addSubmenu(menu, ui::localized("Secure Pocket"), "lock.shield");
        addVaultRows(submenu);
        addTransferRows(submenu);
    }
}

bool SecurePocketFeature::open(const Url& url) {
    return SecurePocketOpenRouteParser::route(url) && securePocketOpenRouter().open(url);
}

void SecurePocketFeature::addRow(QMenu& menu, std::string_view title, std::string_view symbol,
                                 std::function<void()> action) {
    ui::addAction(menu, ui::localized(title), symbol, [this, action = std::move(action)] {
        shell_.closeMenu();
        action();
        shell_.refreshMenuState();
    });
}

void SecurePocketFeature::addVaultRows(QMenu& menu) {
    using Controller = SecurePocketWindowController;
    const auto inWindow = [this](void (Controller::*action)()) {
        return [this, action] {
            securePocketWindowController().showSecurePocketWindow();
            std::invoke(action, securePocketWindowController());
        };
    };
    addRow(menu, "Open Secure Pocket", "lock", [this] { securePocketWindowController().showSecurePocketWindow(); });
    addRow(menu, "New Private Note", "square.and.pencil", inWindow(&Controller::createNote));
    addRow(menu, "Save Clipboard", "doc.on.clipboard", inWindow(&Controller::saveClipboard));
    addRow(menu, "Add Files", "doc.badge.plus", inWindow(&Controller::addFiles));
}

void SecurePocketFeature::addTransferRows(QMenu& menu) {
    SecurePocketTransferCoordinator& transfers = securePocketTransferCoordinator_;
    addRow(menu, "Create Secure Link", "link", [this, &transfers] {
        createSecureLinkFromMenu(dialogs_, transfers.resolvedBaseURL(), [&] { transfers.createSecureLink(); });
    });
    addRow(menu, "Open Secure Link", "square.and.arrow.down", [this, &transfers] {
        transfers.openSecureLink([this] { securePocketWindowController().showSecurePocketWindow(); });
    });
    addRow(menu, "Transfer Settings", "gearshape", [&transfers] { transfers.showTransferSettings(); });
}

SecurePocketWindowController& SecurePocketFeature::securePocketWindowController() {
    if (!window_) {
        window_ = std::make_unique<SecurePocketWindow>(screens_, vaultStore_, dialogs_, pasteboard_);
    }
    return window_->controller();
}

SecurePocketOpenRouter& SecurePocketFeature::securePocketOpenRouter() {
    if (!router_) {
        const auto handleOpenedShareLink =
            std::bind_front(&SecurePocketTransferCoordinator::handleOpenedShareLink, &securePocketTransferCoordinator_);
        router_ =
            std::make_unique<SecurePocketOpenRouter>(securePocketWindowController(), dialogs_, handleOpenedShareLink,
                                                     std::bind_front(presentTransferNotConfigured, std::ref(dialogs_)));
    }
    return *router_;
}

} // namespace parvex::pocket
