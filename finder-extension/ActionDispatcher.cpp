#include "finder-extension/ActionDispatcher.h"

#include "finder-extension/MenuTitles.h"
#include "libs/finder-features/FinderContextMenuResolvers.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Kind = FinderContextMenuActionKind::Case;
using platform::Private;
using platform::Public;
using Relay = FinderOpenRequestRelay;

struct SafeItem {
    std::string_view title;
    std::string_view requestIdentifier;
};

/// With the titles of earlier versions.
constexpr auto safeItems = std::to_array<SafeItem>({
    {"Encrypt/Compress to New File…", Relay::secureArchiveEncryptNewRequestIdentifier},
    {"Encrypt to New File…", Relay::secureArchiveEncryptNewRequestIdentifier},
    {"Encrypt to New Safe…", Relay::secureArchiveEncryptNewRequestIdentifier},
    {"Add to Existing File…", Relay::secureArchiveAddRequestIdentifier},
    {"Add to Existing Safe…", Relay::secureArchiveAddRequestIdentifier},
    {"Decrypt…", Relay::secureArchiveDecryptRequestIdentifier},
    {"Extract…", Relay::secureArchiveDecryptRequestIdentifier},
});

std::optional<std::string> representedActionID(const MenuItem& item) {
    return item.representedObject ? std::optional(item.representedObject->actionID) : std::nullopt;
}

std::optional<std::string> secureArchiveRequestIdentifier(const MenuItem& item) {
    for (const auto& id : {representedActionID(item), item.identifier}) {
        if (id && std::ranges::count(safeItems, *id, &SafeItem::requestIdentifier) > 0) {
            return id;
        }
    }
    for (const SafeItem& row : safeItems) {
        if (localizedString(row.title) == item.title) {
            return std::string(row.requestIdentifier);
        }
    }
    return std::nullopt;
}

template <class Entry>
std::optional<Entry> entryOf(const std::map<std::string, Entry>& entries, const std::string& key) {
    const auto entry = entries.find(key);
    return entry != entries.end() ? std::optional(entry->second) : std::nullopt;
}

} // namespace

ActionDispatcher::ActionDispatcher(FinderSyncHost& host, const LatestMenu& latestMenu, const MenuOwnership& ownership,
                                   const RequestSender& sender, const FileSystem& files, const platform::Clock& clock,
                                   platform::Logger log)
    : host_(host),
      latestMenu_(latestMenu),
      ownership_(ownership),
      sender_(sender),
      openService_{FinderPathResolver(files)},
      clock_(clock),
      log_(std::move(log)) {}

void ActionDispatcher::runContextMenuAction(const MenuItem& item,
                                            const FinderFeaturePreferenceSnapshot& preferences) const {
    const FinderContextMenuAction* action = resolveAction(item, preferences);
    if (action == nullptr) {
        log_.error("action failed reason=unknownAction identifier={} representedActionID={} tag={} title={}",
                   Public(orNil(item.identifier)), Public(orNil(representedActionID(item))), item.tag,
                   Private(item.title));
        return;
    }
    log_.debug("action selected actionID={}", action->id);
    const Context context = resolveContext(item, action->id);
    switch (action->kind.type) {
    case Kind::newFile: return relayNewItemRequest(Relay::newFileRequestIdentifier, context);
    case Kind::newFolder: return relayNewItemRequest(Relay::newFolderRequestIdentifier, context);
    case Kind::paste: return relayNewItemRequest(Relay::pasteRequestIdentifier, context);
    case Kind::moveHere: return relayNewItemRequest(Relay::moveHereRequestIdentifier, context);
    case Kind::secureArchive: return log_.error("action failed reason=secureArchiveMissingRelay");
    case Kind::copyPath: return copySelectedPaths(preferences.copyPathEscaping, context.selection);
    case Kind::addToSecurePocket: return relaySecurePocketRequest(Relay::securePocketAddRequestIdentifier, context);
    case Kind::createSecurePocketLink:
        return relaySecurePocketRequest(Relay::securePocketShareRequestIdentifier, context);
    case Kind::saveEncryptedPocketPackage:
        return relaySecurePocketRequest(Relay::securePocketPackageRequestIdentifier, context);
    case Kind::openDefaultEditor:
    case Kind::openDefaultTerminal:
    case Kind::openApp: return relayOpenApp(*action, preferences.appOpenedBy(action->kind), context);
    }
}

void ActionDispatcher::runSecureArchiveAction(const MenuItem& item) const {
    const auto identifier = secureArchiveRequestIdentifier(item);
    if (!identifier) {
        log_.error("secure archive failed reason=missingRequestIdentifier title={} identifier={}", Private(item.title),
                   Public(orNil(item.identifier)));
        return;
    }
    const Context context = resolveContext(item, *identifier);
    if (context.selection.isEmpty()) {
        log_.error("secure archive failed reason=emptySelection");
        return;
    }
    relay(*identifier, context.selection.urls(), context.currentFolder, context);
}

const FinderContextMenuAction*
ActionDispatcher::resolveAction(const MenuItem& item, const FinderFeaturePreferenceSnapshot& preferences) const {
    // An action that was switched off while the menu was open still counts.
    const auto configured = [&](const std::optional<std::string>& id) {
        return id ? findAction(preferences.contextMenuActions, *id) : nullptr;
    };
    // The payload comes first, because two items may have one title.
    for (const auto& id : {representedActionID(item), entryOf(latestMenu_.actionIDByMenuTitle, item.title)}) {
        if (const FinderContextMenuAction* action = configured(id)) {
            return action;
        }
    }
    // Its action has been removed since, and the item's position or title would now name another.
    if (item.representedObject && !configured(item.identifier)) {
        return nullptr;
    }
    return configured(FinderContextMenuActionIdentityResolver::actionID(
        {representedActionID(item), item.identifier, item.title, item.tag}, preferences.enabledContextMenuActions(),
        [&](const FinderContextMenuAction& action) { return plainMenuItemTitle(action, preferences); }));
}

ActionDispatcher::Context ActionDispatcher::resolveContext(const MenuItem& item, const std::string& actionID) const {
    const SharedMenuSnapshot snapshot = item.representedObject && item.representedObject->snapshot
                                            ? item.representedObject->snapshot
                                            : entryOf(latestMenu_.menuSnapshotsByActionID, actionID).value_or(nullptr);
    logMenuSnapshot(log_, snapshot, "action", actionID);
    return {
        .requestID = snapshot ? snapshot->requestID : Uuid::random(),
        .selection = snapshot && snapshot->selection ? *snapshot->selection : liveFinderSelection(),
        .currentFolder = snapshot && snapshot->currentFolderURL ? snapshot->currentFolderURL
                                                                : FinderContextMenuTargetResolver::liveCurrentFolderURL(
                                                                      host_.selectedItemURLs(), host_.targetedURL()),
        .targetBundleIdentifier =
            snapshot ? snapshot->targetBundleIdentifier : ownership_.relayTargetBundleIdentifier(),
    };
}

FinderSelection ActionDispatcher::liveFinderSelection() const {
    if (const auto& targeted = host_.targetedURL(); targeted && host_.selectedItemURLs().empty()) {
        return FinderSelection(fileUrls({&*targeted, 1}));
    }
    return FinderSelection(fileUrls(host_.selectedItemURLs()));
}

void ActionDispatcher::relayNewItemRequest(std::string_view identifier, const Context& context) const {
    if (!context.currentFolder) {
        log_.error("new item failed reason=missingCurrentFolder identifier={}", Public(identifier));
        return;
    }
    relay(identifier, {FileUrl::folder(context.currentFolder->path)}, context.currentFolder, context);
}

void ActionDispatcher::relaySecurePocketRequest(std::string_view identifier, const Context& context) const {
    const std::vector<FileUrl>& urls = context.selection.urls();
    if (urls.empty()) {
        log_.error("secure pocket relay failed reason=emptySelection identifier={}", Public(identifier));
    } else if (std::ranges::any_of(urls, openService_.pathResolver.isDirectory, &FileUrl::path)) {
        log_.error("secure pocket relay failed reason=directorySelection identifier={}", Public(identifier));
    } else {
        relay(identifier, urls, context.currentFolder, context);
    }
}

void ActionDispatcher::relayOpenApp(const FinderContextMenuAction& action, const std::optional<SupportedFinderApp>& app,
                                    const Context& context) const {
    if (!app) {
        log_.error("action failed reason=unresolvedApp actionID={}", Public(action.id));
        return;
    }
    const bool getsFolder =
        action.kind.type == Kind::openDefaultTerminal || app->category == FinderAppCategory::terminal;
    if (getsFolder && !context.currentFolder) {
        log_.error("action failed reason=missingCurrentFolder actionID={}", Public(action.id));
        return;
    }
    const auto folder = getsFolder ? std::optional(FileUrl::folder(context.currentFolder->path)) : std::nullopt;
    const auto arguments = folder ? std::vector{*folder} : openService_.relayURLs(*app, context.selection);
    if (arguments.empty()) {
        log_.error("action failed reason=emptySelection app={}", Private(app->displayName));
        return;
    }
    log_.debug("relay requested app={} selectedCount={}", app->displayName, arguments.size());
    relay(app->identifier, arguments, folder, context);
}

void ActionDispatcher::copySelectedPaths(FinderCopyPathEscaping escaping, const FinderSelection& selection) const {
    const std::string paths = CopyPathService::text(selection, escaping);
    host_.setPasteboardText(paths);
    log_.debug("copy path completed selectedCount={} copiedCharacters={}", selection.urls().size(),
               text::characterCount(paths));
}

void ActionDispatcher::relay(std::string_view identifier, const std::vector<FileUrl>& urls,
                             const std::optional<FileUrl>& folder, const Context& context) const {
    sender_.relayOpenRequest(FinderOpenRequest::make(context.requestID, identifier, urls, folder, {}, clock_.now()),
                             context.targetBundleIdentifier);
}

} // namespace parvex::finder
