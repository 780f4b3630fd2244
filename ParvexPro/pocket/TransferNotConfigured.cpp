#include "ParvexPro/pocket/TransferNotConfigured.h"

#include "ParvexPro/pocket/TransferAlerts.h"
#include "libs/shared-core/Localization.h"

namespace parvex::pocket {

void presentTransferNotConfigured(platform::Dialogs& dialogs, const std::string& title, const std::string& message) {
    presentTransferAlert(dialogs, title, message);
}

void createSecureLinkFromMenu(platform::Dialogs& dialogs, const std::optional<Url>& treskBaseURL,
                              const std::function<void()>& createSecureLink) {
    if (treskBaseURL) {
        createSecureLink();
        return;
    }
    presentTransferNotConfigured(dialogs, localizedString("Secure Link"),
                                 localizedString("Create Secure Link needs Tresk account and transfer setup first. The "
                                                 "app did not upload, transmit, or stage any selected files."));
}

} // namespace parvex::pocket
