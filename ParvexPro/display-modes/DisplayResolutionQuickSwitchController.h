#pragma once

#include "ParvexPro/display-modes/ModeSwitchFlow.h"

namespace parvex::displays {

/// The rows of the "Change Resolution" submenu, and what choosing one does. Main thread only.
class DisplayResolutionQuickSwitchController {
public:
    struct MenuResolutionOption {
        DisplayResolutionSize logicalSize;
        double refreshRate = 0;
        bool isCurrent = false;
        ParvexProDisplayResolutionDisplay display;
        ParvexProDisplayResolutionMode mode;
    };

    DisplayResolutionQuickSwitchController(ParvexProDisplayResolutionService service, platform::Scheduler& scheduler,
                                           platform::Dialogs& dialogs);

    /// Every variant of the size in use, and the fastest mode of each other size.
    [[nodiscard]] std::vector<MenuResolutionOption>
    menuResolutionOptions(std::optional<platform::DisplayId> preferredDisplayID) const;
    void applyMenuResolutionOption(const MenuResolutionOption& option);

    [[nodiscard]] static std::string optionTitle(const MenuResolutionOption& option);

private:
    ParvexProDisplayResolutionService service_;
    ModeSwitchFlow switchFlow_;
};

} // namespace parvex::displays
