#pragma once

#include "ParvexPro/finder/FinderPermissionsController.h"
#include "ParvexPro/finder/ParvexProFinderActionsWindowController.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::finder {

/// The settings of the Finder menus, and the permissions that they need.
class FinderActionsWindow : public ui::CindralEscapeClosingWindow {
public:
    FinderActionsWindow(const platform::Screens& screens, ParvexProFinderActionsWindowController& controller,
                        FinderPermissionsController& permissions, const std::string& appName);

    void showWindow();

protected:
    bool event(QEvent* event) override;

private:
    using Controller = ParvexProFinderActionsWindowController;
    using AppPopUp = ui::PopUp<std::string>;

    [[nodiscard]] QLayout* makeMenuItemsSection();
    /// What is installed is found out only here, once.
    [[nodiscard]] AppPopUp* makeAppPopUp(const std::vector<SupportedFinderApp>& apps, std::string_view chosenIdentifier,
                                         void (Controller::*onChange)(std::string_view));
    [[nodiscard]] QLayout* makeContextMenuActionRow(const Controller::ActionRow& action);
    void refreshFinderActionsWindow();
    void refreshPermissions();
    void reloadContextMenuActionRows();
    void contextMenuActionChanged();

    Controller& controller_;
    FinderPermissionsController& permissions_;
    AppPopUp* terminalPopup_ = nullptr;
    AppPopUp* editorPopup_ = nullptr;
    QCheckBox* copyPathEscapingCheckbox_ = nullptr;
    QCheckBox* targetFolderTitlesCheckbox_ = nullptr;
    QVBoxLayout* contextMenuActionStack_ = nullptr;
    std::map<std::string, QCheckBox*> contextMenuActionCheckboxes_;
};

} // namespace parvex::finder
