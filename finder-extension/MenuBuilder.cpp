#include "finder-extension/MenuBuilder.h"

#include "finder-extension/MenuTitles.h"
#include "libs/finder-features/CompatibleArchiveEncryption.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Kind = FinderContextMenuActionKind::Case;
using Relay = FinderOpenRequestRelay;

constexpr std::array decryptableExtensions{"safe", "dmg", "7z", "zip"};

} // namespace

MenuBuilder::MenuBuilder(const FileSystem& files, const platform::Workspace& workspace,
                         const platform::Folders& folders, ParvexProFinderMenuIconProvider& icons, platform::Logger log)
    : files_(files),
      pathResolver_(files),
      installationDetector_(files, workspace, folders),
      icons_(icons),
      log_(std::move(log)) {}

Menu MenuBuilder::buildFinderMenu(const SharedMenuSnapshot& snapshot,
                                  const FinderFeaturePreferenceSnapshot& preferences, Situation situation) {
    latestMenu_ = {};
    SelectionFolders folders{*snapshot, pathResolver_};
    auto actions = preferences.enabledContextMenuActions();
    std::erase_if(actions, [&](const auto& action) { return !includes(action, folders, preferences, situation); });
    // An item whose application is not there could only fail; it comes back once the application is installed.
    const auto missing = installationDetector_.missingApps(actions, preferences);
    std::erase_if(actions, [&](const auto& action) {
        const auto app = preferences.appOpenedBy(action.kind);
        return app && missing.contains(app->identifier);
    });
    icons_.prefetchIcons(appsOpenedBy(actions, preferences));

    Menu menu;
    for (const FinderContextMenuAction& action : actions) {
        const bool isSafe = action.kind.type == Kind::secureArchive;
        const Slot slot{
            .snapshot = snapshot,
            .handler = isSafe ? MenuItem::Handler::runSecureArchiveAction : MenuItem::Handler::runContextMenuAction,
            .tag = std::ssize(menu) + 1,
            .image = icons_.menuItemImage(action, preferences),
        };
        menu.push_back(
            isSafe ? makeSecureArchiveMenuItem(slot, folders, situation)
                   : makeMenuItem(menuItemTitle(action, preferences, snapshot->currentFolderURL), action.id, slot));
    }
    return menu;
}

bool MenuBuilder::SelectionFolders::holdsFolder() {
    if (!holdsFolder_) {
        holdsFolder_ = snapshot.selection &&
                       std::ranges::any_of(snapshot.selection->urls(), pathResolver_.isDirectory, &FileUrl::path);
    }
    return *holdsFolder_;
}

bool MenuBuilder::includes(const FinderContextMenuAction& action, SelectionFolders& folders,
                           const FinderFeaturePreferenceSnapshot& preferences, Situation situation) const {
    const ParvexProFinderMenuSnapshot& snapshot = folders.snapshot;
    switch (action.kind.type) {
    case Kind::createSecurePocketLink:
        if (!situation.offersSecureLinks) {
            return false;
        }
        [[fallthrough]];
    case Kind::addToSecurePocket:
    case Kind::saveEncryptedPocketPackage:
        // The vault takes files only.
        return snapshot.hasSelectedItems() && !folders.holdsFolder();
    case Kind::secureArchive: return snapshot.hasSelectedItems();
    default: break;
    }
    // TextEdit cannot open a folder.
    const auto app = preferences.appOpenedBy(action.kind);
    return !app || app->identifier != SupportedFinderApps::textEdit.identifier || !folders.holdsFolder();
}

bool MenuBuilder::isDecryptableSelection(SelectionFolders& folders, Situation situation) {
    const FinderSelection& selection = *folders.snapshot.selection;
    if (selection.urls().size() != 1) {
        return false;
    }
    const Path& item = selection.urls().front().path;
    const std::string extension = text::lowercased(pathExtension(item));
    return std::ranges::count(decryptableExtensions, extension) > 0 &&
           (extension != "dmg" || situation.opensDiskImages) && !folders.holdsFolder();
}

MenuItem MenuBuilder::makeSecureArchiveMenuItem(const Slot& slot, SelectionFolders& folders, Situation situation) {
    const FinderSelection& selection = *slot.snapshot->selection;
    if (isDecryptableSelection(folders, situation)) {
        const bool isPlain = CompatibleArchiveEncryption::isEncrypted(files_, selection.urls().front().path) == false;
        return makeMenuItem(isPlain ? localizedString("Extract…") : localizedString("Decrypt…"),
                            Relay::secureArchiveDecryptRequestIdentifier, slot);
    }
    Menu submenu{
        makeMenuItem(localizedString("Encrypt/Compress to New File…"), Relay::secureArchiveEncryptNewRequestIdentifier,
                     slot),
        makeMenuItem(localizedString("Add to Existing File…"), Relay::secureArchiveAddRequestIdentifier, slot),
    };
    return {.title = localizedString("Compress / Encrypt"), .image = slot.image, .submenu = std::move(submenu)};
}

MenuItem MenuBuilder::makeMenuItem(const std::string& title, std::string_view actionID, const Slot& slot) {
    const std::string id(actionID);
    latestMenu_.actionIDByMenuTitle[title] = id;
    latestMenu_.menuSnapshotsByActionID[id] = slot.snapshot;
    log_.debug("finder menu item image actionID={} title={} tag={} {}", id, title, slot.tag,
               imageDescription(slot.image));
    return {title, slot.handler, id, slot.tag, ParvexProFinderMenuItemPayload{id, slot.snapshot}, slot.image};
}

} // namespace parvex::finder
