#pragma once

#include "platform/api/Dialogs.h"

namespace parvex::pocket {

/// The texts are already localized. Main thread only.
void presentTransferAlert(platform::Dialogs& dialogs, const std::string& title, const std::string& message);

/// What an alert says about any error of a transfer. Of a file it shows the name alone. Any thread.
[[nodiscard]] std::string transferErrorDescription(const std::exception& error);
/// One bounded line, for the text may be a server's.
[[nodiscard]] std::string sanitizedTransferErrorText(std::string_view text);

} // namespace parvex::pocket
