#pragma once

#include "ParvexPro/pocket/SecurePocketWindowController.h"
#include "libs/pocket-core/SecurePocketOpenRoute.h"

namespace parvex::pocket {

/// Turns a package or link that was opened with the application into what Secure Pocket does with it.
/// Main thread only.
class SecurePocketOpenRouter {
public:
    /// Receives the link's item, and calls `onImported` on the main thread once it is in the vault.
    using ShareLinkHandler = std::function<void(const SecurePocketShareLink& link, std::function<void()> onImported)>;
    /// Tells the user about something that needs a Tresk server.
    using RemoteFlowHandler = std::function<void(const std::string& title, const std::string& message)>;

    SecurePocketOpenRouter(SecurePocketWindowController& windowController, platform::Dialogs& dialogs,
                           ShareLinkHandler handleOpenedShareLink, RemoteFlowHandler remoteFlowHandler);

    /// True when the URL was Secure Pocket's, whatever the user then decides.
    bool open(const Url& url);

private:
    void confirmPackageImport(const Path& packageURL);
    void showDropMessage(const SecurePocketDropLink& link);
    void showVaultWindowAfterShare();

    SecurePocketWindowController& windowController_;
    platform::Dialogs& dialogs_;
    ShareLinkHandler handleOpenedShareLink_;
    RemoteFlowHandler remoteFlowHandler_;
    Lifetime lifetime_;
};

} // namespace parvex::pocket
