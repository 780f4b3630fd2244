#include "ParvexPro/pocket/SecurePocketOpenRouter.h"

#include "libs/shared-core/Localization.h"

namespace parvex::pocket {

SecurePocketOpenRouter::SecurePocketOpenRouter(SecurePocketWindowController& windowController,
                                               platform::Dialogs& dialogs, ShareLinkHandler handleOpenedShareLink,
                                               RemoteFlowHandler remoteFlowHandler)
    : windowController_(windowController),
      dialogs_(dialogs),
      handleOpenedShareLink_(std::move(handleOpenedShareLink)),
      remoteFlowHandler_(std::move(remoteFlowHandler)) {}

bool SecurePocketOpenRouter::open(const Url& url) {
    const auto route = SecurePocketOpenRouteParser::route(url);
    if (!route) {
        return false;
    }
    if (const auto* packageFile = std::get_if<SecurePocketPackageFile>(&*route)) {
        confirmPackageImport(packageFile->url);
    } else if (const auto* share = std::get_if<SecurePocketShareLink>(&*route)) {
        handleOpenedShareLink_(*share, lifetime_.guard([this] { showVaultWindowAfterShare(); }));
    } else {
        showDropMessage(std::get<SecurePocketDropLink>(*route));
    }
    return true;
}

void SecurePocketOpenRouter::confirmPackageImport(const Path& packageURL) {
    const platform::AlertAnswer answer = dialogs_.run({
        .title = localizedString("Import Secure Pocket Package?"),
        .message = localizedString("This imports the encrypted .qnpocket package into this Mac's Secure Pocket. In "
                                   "this build, packages must come from the same local Secure Pocket vault."),
        .buttons = {localizedString("Import"), localizedString("Cancel")},
    });
    if (answer.isFirstButton()) {
        windowController_.importConfirmedPackage(packageURL);
    }
}

void SecurePocketOpenRouter::showDropMessage(const SecurePocketDropLink& link) {
    windowController_.showSecurePocketWindow();
    remoteFlowHandler_(localizedString("Secure Drop"),
                       localizedFormat("Secure Pocket recognized drop %@, but Tresk account and transfer setup are "
                                       "needed before this build can upload encrypted remote items. The decryption "
                                       "key stays in the URL fragment and was not sent anywhere.",
                                       link.dropId));
}

void SecurePocketOpenRouter::showVaultWindowAfterShare() {
    windowController_.showSecurePocketWindow();
}

} // namespace parvex::pocket
