#pragma once

#include "finder-extension/ActionDispatcher.h"
#include "finder-extension/MenuBuilder.h"
#include "libs/finder-features/FinderFeaturePreferences.h"
#include "platform/api/Processes.h"
#include "platform/api/Volumes.h"

namespace parvex::finder {

/// What the extension uses of its machine. The bundle is its own, inside the application's.
struct ExtensionServices {
    ExtensionConfiguration configuration;
    const platform::Folders& folders;
    const FileSystem& files;
    platform::Scheduler& scheduler;
    platform::DefaultsSuites& defaults;
    platform::DistributedNotifications& distributedNotifications;
    platform::SystemLog& systemLog;
    platform::Workspace& workspace;
    platform::OpenedUrls& openedUrls;
    platform::Volumes& volumes;
    const platform::Processes& processes;
};

/// The extension as its host calls it. Ownership and preferences are read anew, once, for each menu and each click.
/// Main thread only.
class ParvexProFinderSync {
public:
    ParvexProFinderSync(const ExtensionServices& services, FinderSyncHost& host);

    [[nodiscard]] std::string toolbarItemName() const;
    [[nodiscard]] std::string toolbarItemToolTip() const;
    [[nodiscard]] static MenuImage toolbarItemImage();

    /// Empty when the extension has nothing to show.
    [[nodiscard]] Menu menuForMenuKind(MenuKind kind);
    /// The user chose the item.
    void run(const MenuItem& item);

private:
    void observeFolders(const Path& home, platform::Volumes& volumes);
    void warmUpIcons();
    [[nodiscard]] FinderFeaturePreferenceSnapshot currentPreferences();
    [[nodiscard]] SharedMenuSnapshot makeMenuSnapshot(MenuKind kind) const;

    const ExtensionConfiguration configuration_;
    const platform::Processes& processes_;
    FinderSyncHost& host_;
    platform::DefaultsSuites& defaults_;
    platform::Logger log_;
    FinderFeaturePreferences preferences_;
    MenuOwnership ownership_;
    ParvexProFinderMenuIconProvider menuIconProvider_;
    MenuBuilder builder_;
    RequestSender sender_;
    ActionDispatcher dispatcher_;
    std::set<Path> directoryURLs_;
    Subscription mounts_;
};

} // namespace parvex::finder
