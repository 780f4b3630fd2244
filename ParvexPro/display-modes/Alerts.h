#pragma once

#include "platform/api/Dialogs.h"

// These float, since the resolution window does and would cover them otherwise. The texts are already localized.
namespace parvex::displays {

void showWarningAlert(platform::Dialogs& dialogs, std::string title, std::string message);
void showInfoAlert(platform::Dialogs& dialogs, std::string title, std::string message);
/// A warning with two buttons; true for the first.
[[nodiscard]] bool confirm(platform::Dialogs& dialogs, std::string title, std::string message,
                           std::vector<std::string> buttons);

} // namespace parvex::displays
