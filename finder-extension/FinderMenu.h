#pragma once

#include "finder-extension/MenuImage.h"
#include "libs/finder-features/FinderSelection.h"
#include "libs/foundation/Enum.h"
#include "libs/foundation/Uuid.h"
#include "platform/api/SystemLog.h"

#include <map>
#include <memory>

namespace parvex::finder {

enum class MenuKind { items, container, sidebar, toolbar };

constexpr auto rawValues(MenuKind) {
    using enum MenuKind;
    return std::to_array<RawValue<MenuKind>>(
        {{items, "items"}, {container, "container"}, {sidebar, "sidebar"}, {toolbar, "toolbar"}});
}

/// What the file manager showed when it asked for a menu. A click acts on this, not on what it shows by then.
struct ParvexProFinderMenuSnapshot {
    Uuid requestID;
    MenuKind menuKind = MenuKind::items;
    std::optional<FileUrl> targetedURL;
    bool targetedHasDirectoryPath = false;
    std::vector<FileUrl> selectedURLs;
    std::optional<FinderSelection> selection;
    std::optional<FileUrl> currentFolderURL;
    std::string targetBundleIdentifier;
    std::string extensionBundleIdentifier;
    std::string extensionBundleVersion;
    std::string extensionBundlePath;
    int processIdentifier = 0;

    [[nodiscard]] bool hasSelectedItems() const { return selection && !selection->isEmpty(); }
};

using SharedMenuSnapshot = std::shared_ptr<const ParvexProFinderMenuSnapshot>;

/// What an item carries back when it is clicked. The selection and the folder are those of the snapshot.
struct ParvexProFinderMenuItemPayload {
    std::string actionID;
    SharedMenuSnapshot snapshot; ///< may be null
};

struct MenuItem {
    enum class Handler { none, runContextMenuAction, runSecureArchiveAction };

    std::string title;
    Handler handler = Handler::none;
    std::optional<std::string> identifier;
    std::int64_t tag = 0; ///< the position of its action in the menu, from 1
    std::optional<ParvexProFinderMenuItemPayload> representedObject;
    std::optional<MenuImage> image;
    std::vector<MenuItem> submenu;
};

using Menu = std::vector<MenuItem>;

/// What is remembered of the latest menu, for an item that comes back without its payload.
struct LatestMenu {
    std::map<std::string, SharedMenuSnapshot> menuSnapshotsByActionID;
    std::map<std::string, std::string> actionIDByMenuTitle;
};

void logMenuSnapshot(const platform::Logger& log, const SharedMenuSnapshot& snapshot, std::string_view phase,
                     const std::optional<std::string>& actionID);

} // namespace parvex::finder
