#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionService.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Scheduler.h"

namespace parvex::displays {

/// Switches a display's mode, asks whether to keep it, and reverts it when nobody answers in time. Main thread only.
class ModeSwitchFlow {
public:
    enum class Outcome { refused, kept, reverted };

    ModeSwitchFlow(ParvexProDisplayResolutionService& service, platform::Scheduler& scheduler,
                   platform::Dialogs& dialogs);

    /// Tells the user of a switch or a revert that fails.
    Outcome run(const ParvexProDisplayResolutionMode& mode, const ParvexProDisplayResolutionDisplay& display);

private:
    [[nodiscard]] bool asksToKeep(const std::string& displayName, const std::string& size);
    void showResolutionAlert(std::string_view titleKey, platform::DisplayStatus status);

    ParvexProDisplayResolutionService& service_;
    platform::Scheduler& scheduler_;
    platform::Dialogs& dialogs_;
};

} // namespace parvex::displays
