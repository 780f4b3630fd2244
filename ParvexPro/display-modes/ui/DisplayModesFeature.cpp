#include "ParvexPro/display-modes/ui/DisplayModesFeature.h"

#include "ParvexPro/display-modes/ui/ResolutionMenuRow.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "libs/display-features/DisplayManager.h"
#include "libs/shared-core/AppIdentity.h"

#include <QMenu>
#include <QScreen>

namespace parvex::displays {

DisplayModesFeature::DisplayModesFeature(const platform::Machine& machine, ui::Shell& /*shell*/)
    : displays_(machine.displays),
      log_(appLogger(machine.systemLog, machine.bundle, "DisplayResolution")),
      quickSwitch_({machine.displays, log_}, machine.scheduler, machine.dialogs) {}

void DisplayModesFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section != ui::MenuSection::displayModes) {
        return;
    }
    QMenu* submenu = ui::addSubmenu(menu, ui::localized("Change Resolution"), "display");
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, ui::guarded([this, submenu] { populate(*submenu); }));
}

void DisplayModesFeature::populate(QMenu& submenu) {
    ui::clearMenu(submenu);
    for (const auto& option : quickSwitch_.menuResolutionOptions(preferredDisplay(submenu))) {
        ui::addRow<ResolutionMenuRow>(submenu, option,
                                      [this, option] { quickSwitch_.applyMenuResolutionOption(option); });
    }
}

std::optional<platform::DisplayId> DisplayModesFeature::preferredDisplay(const QMenu& menu) const {
    const DisplaySnapshot snapshot = DisplayManager(displays_).builtInMirroringState();
    const auto pointer = displays_.pointerLocation();
    if (const auto display = pointer ? snapshot.displayAt(*pointer) : std::nullopt) {
        return display;
    }
    const QPointF origin = menu.screen()->geometry().topLeft();
    return snapshot.displayAt({origin.x(), origin.y()});
}

} // namespace parvex::displays
