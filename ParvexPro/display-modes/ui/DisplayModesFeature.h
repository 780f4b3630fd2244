#pragma once

#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/MenuHoverTooltip.h"
#include "platform/api/Machine.h"

namespace parvex::displays {

/// The "Change Resolution" submenu, and the resolution window that it leads to.
class DisplayModesFeature final : public ui::Feature {
public:
    DisplayModesFeature(const platform::Machine& machine, ui::Shell& shell);
    ~DisplayModesFeature() override;

    void buildMenu(ui::MenuSection section, QMenu& menu) override;

private:
    struct WindowParts;

    void populate(QMenu& submenu);
    void openDisplayResolution(std::optional<platform::DisplayId> preferredDisplayID);
    [[nodiscard]] std::optional<platform::DisplayId> preferredDisplay(const QMenu& menu) const;

    platform::Displays& displays_;
    DisplayResolutionQuickSwitchController quickSwitch_;
    ui::MenuHoverTooltip& tooltip_;
    std::unique_ptr<WindowParts> windowParts_;
};

} // namespace parvex::displays
