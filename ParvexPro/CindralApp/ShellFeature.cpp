#include "ParvexPro/CindralApp/ShellFeature.h"

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::app {

ShellFeature::ShellFeature(const platform::Machine& machine, ui::Shell& shell,
                           AppPermissionsWindow::Source permissionEntries)
    : machine_(machine),
      permissionEntries_(std::move(permissionEntries)),
      language_(machine.defaults.standard(), machine.dialogs, machine.processes, machine.bundle,
                [&shell] { shell.quit("language restart"); }),
      firstLaunch_(machine.scheduler, machine.defaults.standard(), machine.permissions,
                   diagnosticsLogger(machine.systemLog, machine.bundle), [this] { showPermissions(); }) {}

void ShellFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section == ui::MenuSection::settingsFeatures) {
        // Each language's name in its own words comes from that language's locale data, which is read only once
        // the submenu first opens.
        languageRows_.clear();
        QMenu* languages = ui::addSubmenu(menu, ui::localized("Language"));
        const auto fill = [this, languages] {
            if (languages->isEmpty()) {
                addLanguageRows(*languages);
                refreshMenu();
            }
        };
        QObject::connect(languages, &QMenu::aboutToShow, languages, ui::guarded(fill));
        ui::addAction(menu, ui::localized("App Permissions..."), [this] { showPermissions(); });
    } else if (section == ui::MenuSection::help) {
        ui::addAction(menu, ui::localized("About"), [this] { showAbout(); });
    }
}

void ShellFeature::refreshMenu() {
    // A saved language that is no longer shipped has no effect, so the system's is the one in use.
    const auto saved = language_.selection();
    const auto selection = languageRows_.contains(saved) ? saved : std::nullopt;
    for (const auto& [language, row] : languageRows_) {
        row->setChecked(language == selection);
    }
}

void ShellFeature::addLanguageRows(QMenu& menu) {
    addLanguageRow(menu, localizedString("System Default"), std::nullopt);
    menu.addSeparator();
    for (const std::string& tag : availableLanguages(machine_.files, machine_.bundle)) {
        addLanguageRow(menu, languageDisplayName(tag), tag);
    }
}

void ShellFeature::addLanguageRow(QMenu& menu, const std::string& title, const LanguageChoice::Selection& language) {
    languageRows_[language] = ui::addCheckRow(menu, ui::qt(title), [this, language](bool /*isOn*/) {
        language_.select(language);
        refreshMenu();
    });
}

void ShellFeature::showPermissions() {
    if (permissionsWindow_) {
        permissionsWindow_->refresh();
    } else {
        permissionsWindow_ = std::make_unique<AppPermissionsWindow>(
            machine_.screens, machine_.scheduler, appDisplayName(machine_.bundle), permissionEntries_);
    }
    permissionsWindow_->present();
}

void ShellFeature::showAbout() {
    if (!aboutWindow_) {
        aboutWindow_ = std::make_unique<AboutWindow>(machine_.screens, machine_.bundle);
    }
    aboutWindow_->present();
}

} // namespace parvex::app
