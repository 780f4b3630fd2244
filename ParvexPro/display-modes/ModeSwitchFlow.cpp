#include "ParvexPro/display-modes/ModeSwitchFlow.h"

#include "ParvexPro/display-modes/Alerts.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

constexpr int secondsToAnswer = 15;

} // namespace

ModeSwitchFlow::ModeSwitchFlow(ParvexProDisplayResolutionService& service, platform::Scheduler& scheduler,
                               platform::Dialogs& dialogs)
    : service_(service), scheduler_(scheduler), dialogs_(dialogs) {}

ModeSwitchFlow::Outcome ModeSwitchFlow::run(const ParvexProDisplayResolutionMode& mode,
                                            const ParvexProDisplayResolutionDisplay& display) {
    using platform::displayStatus::success;
    if (const auto status = service_.setMode(mode, display); status != success) {
        showResolutionAlert("Resolution switch failed.", status);
        return Outcome::refused;
    }
    if (asksToKeep(display.displayName, mode.descriptor.logicalSize.text())) {
        service_.keepMode(display);
        return Outcome::kept;
    }
    if (const auto status = service_.restorePreviousMode(display).value_or(success); status != success) {
        showResolutionAlert("The previous resolution could not be restored.", status);
    }
    return Outcome::reverted;
}

bool ModeSwitchFlow::asksToKeep(const std::string& displayName, const std::string& size) {
    int remainingSeconds = secondsToAnswer;
    const auto timedOut = [&] { return remainingSeconds < 1; };
    const auto message = [&] {
        return localizedFormat("%@ is using %@. It will revert in %d seconds unless you keep it.", displayName, size,
                               remainingSeconds);
    };
    const auto countDown = [&](platform::RunningAlert& alert) {
        return scheduler_.every(1s, [&] {
            if (timedOut()) {
                return;
            }
            --remainingSeconds;
            alert.setMessage(message());
            if (timedOut()) {
                alert.dismiss();
            }
        });
    };
    const auto answer = dialogs_.run({.title = localizedString("Keep this resolution?"),
                                      .message = message(),
                                      .buttons = {localizedString("Keep Resolution"), localizedString("Revert")},
                                      .placement = platform::Alert::Placement::floating},
                                     countDown);
    // Running out of time wins over a late click: the user may be looking at a black screen.
    return answer.isFirstButton() && !timedOut();
}

void ModeSwitchFlow::showResolutionAlert(std::string_view titleKey, platform::DisplayStatus status) {
    showWarningAlert(dialogs_, localizedString(titleKey),
                     localizedFormat("CoreGraphics returned error %@.", std::to_string(status)));
}

} // namespace parvex::displays
