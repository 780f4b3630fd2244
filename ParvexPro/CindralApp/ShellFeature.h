#pragma once

#include "ParvexPro/CindralApp/AboutWindow.h"
#include "ParvexPro/CindralApp/AppPermissionsWindow.h"
#include "ParvexPro/CindralApp/FirstLaunchPermissions.h"
#include "ParvexPro/CindralApp/LanguageChoice.h"
#include "platform/api/Machine.h"

namespace parvex::app {

/// The shell's own rows and windows: Language, App Permissions and About.
class ShellFeature final : public ui::Feature {
public:
    ShellFeature(const platform::Machine& machine, ui::Shell& shell, AppPermissionsWindow::Source permissionEntries);

    void start() override { firstLaunch_.start(); }
    void stop() override { firstLaunch_.cancel(); }
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override { firstLaunch_.menuWillOpen(); }
    void menuDidClose() override { firstLaunch_.menuDidClose(); }

private:
    void addLanguageRows(QMenu& menu);
    void addLanguageRow(QMenu& menu, const std::string& title, const LanguageChoice::Selection& language);
    void showPermissions();
    void showAbout();

    const platform::Machine& machine_;
    AppPermissionsWindow::Source permissionEntries_;
    LanguageChoice language_;
    FirstLaunchPermissions firstLaunch_;
    std::map<LanguageChoice::Selection, QAction*> languageRows_;
    std::unique_ptr<AppPermissionsWindow> permissionsWindow_;
    std::unique_ptr<AboutWindow> aboutWindow_;
};

} // namespace parvex::app
