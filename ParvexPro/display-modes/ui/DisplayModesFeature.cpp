#include "ParvexPro/display-modes/ui/DisplayModesFeature.h"

#include "ParvexPro/display-modes/ui/ResolutionMenuRow.h"
#include "ParvexPro/display-modes/ui/ResolutionWindow.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "libs/display-features/DisplayManager.h"
#include "libs/shared-core/AppIdentity.h"

#include <QMenu>
#include <QScreen>

namespace parvex::displays {

namespace {

platform::Logger resolutionLog(const platform::Machine& machine) {
    return appLogger(machine.systemLog, machine.bundle, "DisplayResolution");
}

} // namespace

/// The window is made on its first use, and then stays.
struct DisplayModesFeature::WindowParts {
    explicit WindowParts(const platform::Machine& machine)
        : writer(machine.displayConfigDaemon, machine.displayConfigConnection, resolutionLog(machine)),
          installer(machine.files, machine.scheduler.clock(), machine.bundle, machine.folders, writer,
                    resolutionLog(machine)),
          controller({machine.displays, resolutionLog(machine)}, installer, machine.scheduler, machine.dialogs,
                     machine.workspace),
          screens(machine.screens),
          defaults(machine.defaults.standard()),
          systemEvents(machine.systemEvents) {}

    ParvexProDisplayConfigHelperWriter writer;
    ParvexProHiDPIPresetInstaller installer;
    ParvexProDisplayResolutionWindowController controller;
    const platform::Screens& screens;
    platform::Defaults& defaults;
    platform::SystemEvents& systemEvents;
    std::optional<ResolutionWindow> window;
};

DisplayModesFeature::DisplayModesFeature(const platform::Machine& machine, ui::Shell& shell)
    : displays_(machine.displays),
      quickSwitch_({machine.displays, resolutionLog(machine)}, machine.scheduler, machine.dialogs),
      tooltip_(shell.menuHoverTooltip()),
      windowParts_(std::make_unique<WindowParts>(machine)) {}

DisplayModesFeature::~DisplayModesFeature() = default;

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
    if (!submenu.isEmpty()) {
        submenu.addSeparator();
    }
    auto* other = ui::addRow<ui::MenuSelectableItemView>(submenu, ui::localized("Other / Custom…"), [this, &submenu] {
        openDisplayResolution(preferredDisplay(submenu));
    });
    other->setHoverToolTip(tooltip_, ui::localized("Open all modes, HiDPI presets, and custom sizes."));
}

void DisplayModesFeature::openDisplayResolution(std::optional<platform::DisplayId> preferredDisplayID) {
    WindowParts& parts = *windowParts_;
    if (!parts.window) {
        parts.window.emplace(parts.screens, parts.controller, parts.defaults, parts.systemEvents);
    }
    parts.window->showWindow(preferredDisplayID);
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
