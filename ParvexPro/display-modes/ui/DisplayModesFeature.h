#pragma once

#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Machine.h"

namespace parvex::displays {

/// The "Change Resolution" submenu.
class DisplayModesFeature final : public ui::Feature {
public:
    DisplayModesFeature(const platform::Machine& machine, ui::Shell& shell);

    void buildMenu(ui::MenuSection section, QMenu& menu) override;

private:
    void populate(QMenu& submenu);
    [[nodiscard]] std::optional<platform::DisplayId> preferredDisplay(const QMenu& menu) const;

    platform::Displays& displays_;
    platform::Logger log_;
    DisplayResolutionQuickSwitchController quickSwitch_;
};

} // namespace parvex::displays
