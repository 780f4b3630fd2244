#include "ParvexPro/CindralApp/StatusMenu.h"

#include "ParvexPro/ui-kit/Menus.h"

namespace parvex::app {

void buildStatusMenu(QMenu& menu, std::span<ui::Feature* const> features, std::function<void()> quit) {
    using enum ui::MenuSection;
    const auto fill = [features](QMenu& target, std::initializer_list<ui::MenuSection> sections) {
        for (const ui::MenuSection section : sections) {
            for (ui::Feature* feature : features) {
                feature->buildMenu(section, target);
            }
        }
    };

    // Rows come and go, so it is left to the menu to drop the separators of groups that show nothing.
    menu.setSeparatorsCollapsible(true);
    ui::aimClicksAtPressedRows(menu);
    fill(menu, {status});
    menu.addSeparator();
    fill(menu, {displayAdjustments, displayModes, displayActions});
    menu.addSeparator();
    fill(menu, {windows, input, shortcuts});
    menu.addSeparator();
    fill(menu, {wifi, audio, finder, pocket});
    menu.addSeparator();
    fill(*ui::addSubmenu(menu, ui::localized("Settings")), {settingsSystem, settingsFeatures});
    fill(*ui::addSubmenu(menu, ui::localized("Help")), {help});
    ui::addAction(menu, ui::localized("Quit"), std::move(quit));
}

} // namespace parvex::app
