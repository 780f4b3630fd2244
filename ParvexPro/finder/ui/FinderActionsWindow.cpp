#include "ParvexPro/finder/ui/FinderActionsWindow.h"

#include "ParvexPro/finder/ui/PermissionSections.h"
#include "libs/finder-features/SupportedFinderApps.h"

#include <QEvent>

#include <functional>

namespace parvex::finder {
namespace {

using ui::localized;

constexpr QSize windowSize(900, 840);
constexpr int labelWidth = 136;
constexpr int privacyWidth = 320;
/// An application's name may have 256 characters, and must not push its buttons out of sight.
constexpr int longestRowTitle = 420;

QLayout* makeHeader(const std::string& appName) {
    auto* icon = new ui::IconView(ui::symbolIcon("folder.badge.gearshape", ui::Tone::accent), 44);
    icon->setAccessibleName(localized("Finder Context Menus"));
    QLayout* titles = ui::column(
        {ui::label(localized("Finder Context Menus"), {22, QFont::DemiBold}),
         ui::note(localized("Configure Finder actions, permissions, saved folder access, and privacy controls."))},
        3);
    ui::Label* promise =
        ui::note(localized("%@ runs Finder actions only after you choose them from the context menu. "
                           "Encryption/decryption reads only the selected local files or .safe archive for that "
                           "action. It does not upload, transmit file data, or log passwords.",
                           appName),
                 11.5);
    promise->setFixedWidth(privacyWidth);
    QLayout* heading = ui::row({icon, titles}, 12);
    QHBoxLayout* header =
        ui::row({heading, ui::column({ui::label(localized("Privacy"), {12, QFont::DemiBold}), promise}, 3)}, 24);
    header->setStretchFactor(heading, 1);
    header->setAlignment(heading, Qt::AlignTop);
    return header;
}

void selectIfListed(ui::PopUp<std::string>& popUp, const std::string& identifier) {
    const auto former = popUp.selected();
    popUp.select(identifier);
    if (!popUp.selected()) {
        popUp.select(former);
    }
}

} // namespace

FinderActionsWindow::FinderActionsWindow(const platform::Screens& screens, Controller& controller,
                                         FinderPermissionsController& permissions, const std::string& appName)
    : CindralEscapeClosingWindow(screens, localized("Finder Context Menus"), windowSize),
      controller_(controller),
      permissions_(permissions) {
    QLayout* sections =
        ui::column({makeHeader(appName), new PermissionSections(permissions, appName), makeMenuItemsSection()}, 12);
    sections->setContentsMargins(8, 0, 8, 0);
    setContent(ui::column({ui::scrollArea(sections), ui::buttonRow({}, {doneButton()})}, 10));
    onClose = [this] { permissions_.cancelPolls(); };
}

void FinderActionsWindow::showWindow() {
    refreshFinderActionsWindow();
    present(Placement::centred);
}

bool FinderActionsWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        ui::runGuarded([this] { refreshPermissions(); });
    }
    return CindralEscapeClosingWindow::event(event);
}

QLayout* FinderActionsWindow::makeMenuItemsSection() {
    const FinderFeaturePreferences& preferences = controller_.preferences();
    terminalPopup_ = makeAppPopUp(SupportedFinderApps::terminals(), preferences.defaultTerminalIdentifier(),
                                  &Controller::defaultTerminalChanged);
    editorPopup_ = makeAppPopUp(SupportedFinderApps::editors(), preferences.defaultEditorIdentifier(),
                                &Controller::defaultEditorChanged);
    copyPathEscapingCheckbox_ = ui::checkBox(localized("Escape spaces when copying path"), [this](bool isOn) {
        controller_.copyPathEscapingChanged(isOn);
        reloadContextMenuActionRows();
    });
    targetFolderTitlesCheckbox_ = ui::checkBox(localized("Show target folder in menu titles"),
                                               [this](bool isOn) { controller_.targetFolderTitlesChanged(isOn); });
    QPushButton* addAppButton = ui::button(localized("Add App..."), [this] {
        controller_.addAppAction();
        reloadContextMenuActionRows();
    });
    contextMenuActionStack_ = ui::column({}, 6);
    QWidget* contextMenuActionContainer =
        ui::container(ui::column({contextMenuActionStack_, ui::buttonRow({addAppButton}, {})}));

    auto* grid = new ui::FormGrid(labelWidth, 0);
    grid->addRow(localized("Default terminal:"), terminalPopup_);
    grid->addRow(localized("Default editor:"), editorPopup_);
    grid->addRow(localized("Copy path:"), ui::container(copyPathEscapingCheckbox_));
    grid->addRow(localized("Menu titles:"), ui::container(targetFolderTitlesCheckbox_));
    grid->setAlignment(grid->addRow(localized("Menu items:"), contextMenuActionContainer),
                       Qt::AlignTop | Qt::AlignRight);
    return makeSection(
        localized("Menu Items"),
        {grid,
         ui::note(localized(
             "Folder actions (New File, New Folder, Paste, Move Here, and opening a terminal) run in the target "
             "folder: the folder you right-clicked inside — or, when you right-click on a folder, that folder itself. "
             "Other actions use the selected items. Showing the folder name in the menu makes the target explicit."))});
}

FinderActionsWindow::AppPopUp* FinderActionsWindow::makeAppPopUp(const std::vector<SupportedFinderApp>& apps,
                                                                 std::string_view chosenIdentifier,
                                                                 void (Controller::*onChange)(std::string_view)) {
    std::vector<AppPopUp::Choice> choices;
    for (const auto& choice : controller_.appChoices(apps, chosenIdentifier)) {
        choices.push_back({choice.identifier, ui::qt(choice.title)});
    }
    auto* popUp = new AppPopUp(std::move(choices), [this, onChange](const std::string& identifier) {
        // Not `(controller_.*onChange)(identifier)`: unoptimized, g++ 12 read `controller_` there from the closure
        // in place of the window, as AddressSanitizer showed.
        std::invoke(onChange, controller_, identifier);
        reloadContextMenuActionRows();
    });
    if (const int separator = popUp->findText({}); separator >= 0) {
        popUp->removeItem(separator);
        popUp->insertSeparator(separator);
    }
    return popUp;
}

QLayout* FinderActionsWindow::makeContextMenuActionRow(const Controller::ActionRow& action) {
    const QString title = fontMetrics().elidedText(ui::qt(action.title), Qt::ElideRight, longestRowTitle);
    QCheckBox* checkBox = ui::checkBox(title, [this](bool) { contextMenuActionChanged(); });
    checkBox->setChecked(action.isEnabled);
    contextMenuActionCheckboxes_[action.id] = checkBox;
    if (!action.isUserDefined) {
        return ui::row({checkBox});
    }
    const auto test = [this, id = action.id] { controller_.testContextMenuAction(id); };
    const auto remove = [this, id = action.id] {
        controller_.removeContextMenuAction(id);
        reloadContextMenuActionRows();
    };
    return ui::buttonRow({checkBox}, {ui::button(localized("Test"), test), ui::button(localized("Remove"), remove)});
}

void FinderActionsWindow::refreshFinderActionsWindow() {
    controller_.synchronize();
    const FinderFeaturePreferences& preferences = controller_.preferences();
    selectIfListed(*terminalPopup_, preferences.defaultTerminalIdentifier());
    selectIfListed(*editorPopup_, preferences.defaultEditorIdentifier());
    copyPathEscapingCheckbox_->setChecked(preferences.copyPathEscaping() == FinderCopyPathEscaping::shell);
    targetFolderTitlesCheckbox_->setChecked(preferences.showsTargetFolderInMenuTitles());
    reloadContextMenuActionRows();
    refreshPermissions();
}

void FinderActionsWindow::refreshPermissions() {
    permissions_.refreshExtensionStatus();
    permissions_.refreshFullDiskAccessStatus();
}

void FinderActionsWindow::reloadContextMenuActionRows() {
    ui::clear(*contextMenuActionStack_);
    contextMenuActionCheckboxes_.clear();
    for (const Controller::ActionRow& action : controller_.actionRows()) {
        contextMenuActionStack_->addLayout(makeContextMenuActionRow(action));
    }
}

void FinderActionsWindow::contextMenuActionChanged() {
    std::map<std::string, bool> states;
    for (const auto& [id, checkBox] : contextMenuActionCheckboxes_) {
        states[id] = checkBox->isChecked();
    }
    controller_.contextMenuActionChanged(states);
}

} // namespace parvex::finder
