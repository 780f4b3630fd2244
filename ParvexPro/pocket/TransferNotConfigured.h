#pragma once

#include "libs/foundation/Url.h"
#include "platform/api/Dialogs.h"

namespace parvex::pocket {

/// The texts are already localized.
void presentTransferNotConfigured(platform::Dialogs& dialogs, const std::string& title, const std::string& message);

/// Starts the flow when there is a Tresk server, and says so when there is none. A missing token is left to the flow.
void createSecureLinkFromMenu(platform::Dialogs& dialogs, const std::optional<Url>& treskBaseURL,
                              const std::function<void()>& createSecureLink);

} // namespace parvex::pocket
