#include "ParvexPro/finder/ui/FinderFeature.h"

#include "ParvexPro/finder/ui/FinderActionsWindow.h"
#include "ParvexPro/finder/ui/PermissionSections.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::finder {
namespace {

using ui::localized;
using State = ui::PermissionEntry::State;

FinderPreferenceSources applicationSources(const FinderServices& services, FinderPreferenceSources::Fallback fallback) {
    return FinderPreferenceSources::appGroup(services.defaults, services.folders, appGroupIdentifier, fallback,
                                             appGroupContainerURL(services.folders));
}

} // namespace

FinderFeature::FinderFeature(const platform::Machine& machine, ui::Shell& shell, SecurePocketEntries securePocket)
    : shell_(shell),
      screens_(machine.screens),
      services_(FinderServices::of(machine)),
      preferences_(machine.files, machine.systemLog,
                   applicationSources(services_, FinderPreferenceSources::Fallback::standardDefaults)),
      windowPreferences_(machine.files, machine.systemLog,
                         applicationSources(services_, FinderPreferenceSources::Fallback::none)),
      safeWindows_(machine.screens),
      performer_(services_, preferences_, safeWindows_, std::move(securePocket.startSecureLinkUpload)),
      handler_(services_, ParvexProFinderOpenRequestHandler::Configuration::forApplication(services_),
               [this](const FinderOpenRequest& request) { performer_.performRequest(request); }),
      permissions_(services_, windowPreferences_),
      finderActionsWindowController_(services_, windowPreferences_) {
    handler_.openedURLHandler = std::move(securePocket.open);
    // The window's own preferences know no fallback, so the application's, which do, have the last word on what
    // the extension reads.
    finderActionsWindowController_.onPreferencesChanged = [this] {
        preferences_.synchronize();
        preferences_.mirrorReadableValuesToMirroredDefaults();
        shell_.refreshMenuState();
    };
}

FinderFeature::~FinderFeature() = default;

void FinderFeature::start() {
    preferences_.synchronize();
    preferences_.mirrorReadableValuesToMirroredDefaults();
    handler_.start();
    statusChanges_ = permissions_.extensionStatus().subscribe(
        [this](auto) { shell_.requestMenuRefresh("finder extension status"); });
    permissions_.updateRegistrationsInBackground();
}

void FinderFeature::stop() {
    permissions_.cancelAll();
    handler_.stop();
    performer_.cancelSafeOperations();
}

void FinderFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section != ui::MenuSection::finder) {
        return;
    }
    QMenu& rows = *ui::addSubmenu(menu, localized("Finder Context Menus"), "folder");
    enabledRow_ = ui::addCheckRow(rows, localized("Enabled"), [this](bool isOn) { setContextMenusEnabled(isOn); });
    statusRow_ = ui::addRow<ui::MenuTextItemView>(rows, QString(), ui::MenuTextItemView::Style::detail);
    rows.addSeparator();
    ui::addAction(rows, localized("Finder Actions..."), "folder.badge.gearshape", [this] { openFinderActions(); });
}

void FinderFeature::refreshMenu() {
    const ExtensionStatus status = permissions_.extensionStatus().get();
    // The preference is on from the start, but without the extension there are no menus.
    enabledRow_->setChecked(status == ExtensionStatus::enabled);
    statusRow_->setTitle(localized("Finder Extension: %@", statusText(status)));
}

void FinderFeature::menuWillOpen() {
    permissions_.refreshExtensionStatusInBackground();
}

bool FinderFeature::open(const Url& url) {
    return !url.isFile() && handler_.handleGetURLEvent(url.text());
}

std::vector<ui::PermissionEntry> FinderFeature::permissionEntries() {
    return {extensionEntry(), fullDiskAccessEntry()};
}

void FinderFeature::setContextMenusEnabled(bool isOn) {
    preferences_.setContextMenuFeatureEnabled(isOn);
    preferences_.synchronize();
    preferences_.mirrorReadableValuesToMirroredDefaults();
    if (!permissions_.refreshExtensionStatus() && isOn) {
        permissions_.enableExtension();
    }
    shell_.refreshMenuState();
}

void FinderFeature::openFinderActions() {
    shell_.closeMenu();
    if (!window_) {
        window_ = std::make_unique<FinderActionsWindow>(screens_, finderActionsWindowController_, permissions_,
                                                        appDisplayName(services_.bundle));
    }
    window_->showWindow();
    shell_.refreshMenuState();
}

ui::PermissionEntry FinderFeature::extensionEntry() {
    // The window asks every second, and shows the answer the next time.
    permissions_.refreshExtensionStatusInBackground();
    const ExtensionStatus status = permissions_.extensionStatus().get();
    const State missing = status == ExtensionStatus::unavailable ? State::unavailable : State::missing;
    return {
        .title = localizedString("Finder Extension"),
        .purpose = extensionPurpose(status, appDisplayName(services_.bundle)),
        .state = isEnabled(status) ? State::granted : missing,
        .statusText = statusText(status),
        .statusTone = statusTone(status),
        .buttonTitle = enableButtonTitle(status),
        .isButtonEnabled = canEnable(status),
        .action = [this] { permissions_.enableExtension(); },
    };
}

ui::PermissionEntry FinderFeature::fullDiskAccessEntry() {
    const State missing = permissions_.canGrantFullDiskAccess() ? State::missing : State::unavailable;
    return {
        .title = localizedString("Full Disk Access"),
        .purpose = localizedString("Optional. Lets Finder actions reach protected locations."),
        .state = permissions_.refreshFullDiskAccessStatus() ? State::granted : missing,
        .buttonTitle = missing == State::missing ? localizedString("Open Settings") : std::string(),
        .action = [this] { permissions_.openFullDiskAccessSettings(); },
    };
}

} // namespace parvex::finder
