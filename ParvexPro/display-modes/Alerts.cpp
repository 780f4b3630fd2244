#include "ParvexPro/display-modes/Alerts.h"

namespace parvex::displays {

namespace {

using enum platform::Alert::Style;
using enum platform::Alert::Placement;

} // namespace

void showWarningAlert(platform::Dialogs& dialogs, std::string title, std::string message) {
    dialogs.run({std::move(title), std::move(message), warning, {}, floating});
}

void showInfoAlert(platform::Dialogs& dialogs, std::string title, std::string message) {
    dialogs.run({std::move(title), std::move(message), informational, {}, floating});
}

bool confirm(platform::Dialogs& dialogs, std::string title, std::string message, std::vector<std::string> buttons) {
    return dialogs.run({std::move(title), std::move(message), warning, std::move(buttons), floating}).isFirstButton();
}

} // namespace parvex::displays
