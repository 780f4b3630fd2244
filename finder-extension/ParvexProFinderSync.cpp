#include "finder-extension/ParvexProFinderSync.h"

#include "libs/finder-features/DiskImageTool.h"
#include "libs/finder-features/FinderContextMenuResolvers.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/TreskBaseUrl.h"

namespace parvex::finder {
namespace {

using platform::Public;

std::vector<Path> preferenceFallbackFileURLs(const ExtensionConfiguration& configuration,
                                             const platform::Folders& folders) {
    using Locations = FinderFeaturePreferenceMirrorLocations;
    const std::string directoryName = configuration.finderSupportDirectoryName();
    for (const auto& file :
         {Locations::appGroupContainerFileURL(folders, configuration.appGroupIdentifier(), directoryName),
          Locations::currentContainerFileURL(folders, directoryName)}) {
        if (file) {
            return {*file};
        }
    }
    return {};
}

FinderContextMenuTargetKind targetKindOf(MenuKind kind) {
    switch (kind) {
    case MenuKind::items: return FinderContextMenuTargetKind::itemSelection;
    case MenuKind::container: return FinderContextMenuTargetKind::container;
    default: return FinderContextMenuTargetKind::toolbar;
    }
}

} // namespace

ParvexProFinderSync::ParvexProFinderSync(const ExtensionServices& services, FinderSyncHost& host)
    : configuration_(services.configuration),
      processes_(services.processes),
      host_(host),
      defaults_(services.defaults),
      log_(configuration_.logger(services.systemLog)),
      preferences_(services.files, services.systemLog,
                   {.userDefaults = services.defaults.standard(),
                    .fallbackFileURLs = preferenceFallbackFileURLs(configuration_, services.folders),
                    .fallbackFileURLsOverridePrimary = true}),
      ownership_(configuration_, services.files, services.defaults, services.workspace, log_),
      menuIconProvider_(services.files, configuration_.bundle.resources() / menuImageFolder, services.workspace,
                        services.scheduler, log_),
      builder_(services.files, services.workspace, services.folders, menuIconProvider_, log_),
      sender_(configuration_, services.folders, services.files, services.workspace, services.openedUrls,
              services.distributedNotifications, log_),
      dispatcher_(host, builder_.latestMenu(), ownership_, sender_, services.files, services.scheduler.clock(), log_) {
    observeFolders(services.folders.home, services.volumes);
    log_.notice("finder extension init loaded bundleID={} container={} observedDirs={} pid={}",
                Public(orNil(configuration_.bundle.identifier())),
                Public(configuration_.containingApplicationBundleIdentifier()), directoryURLs_.size(),
                configuration_.processIdentifier);
    warmUpIcons();
    ownership_.resolveFinderMenuOwnership();
}

std::string ParvexProFinderSync::toolbarItemName() const {
    return configuration_.containingApplicationDisplayName();
}

std::string ParvexProFinderSync::toolbarItemToolTip() const {
    return localizedFormat("Open selected Finder items with %@ actions.", toolbarItemName());
}

MenuImage ParvexProFinderSync::toolbarItemImage() {
    return MenuImage::symbol("wrench.and.screwdriver");
}

Menu ParvexProFinderSync::menuForMenuKind(MenuKind kind) {
    if (!ownership_.resolveFinderMenuOwnership() || kind == MenuKind::sidebar) {
        return {};
    }
    const auto preferences = currentPreferences();
    const SharedMenuSnapshot snapshot = makeMenuSnapshot(kind);
    if (kind != MenuKind::toolbar && !(preferences.contextMenuFeatureEnabled && snapshot->hasSelectedItems())) {
        return {};
    }
    logMenuSnapshot(log_, snapshot, "menu", std::nullopt);
    return builder_.buildFinderMenu(
        snapshot, preferences,
        {.offersSecureLinks = resolvedTreskBaseURL(defaults_, configuration_.bundle).has_value(),
         .opensDiskImages = canRunDiskImageTool(processes_)});
}

void ParvexProFinderSync::run(const MenuItem& item) {
    if (item.handler == MenuItem::Handler::none || !ownership_.resolveFinderMenuOwnership()) {
        return;
    }
    if (item.handler == MenuItem::Handler::runSecureArchiveAction) {
        dispatcher_.runSecureArchiveAction(item);
    } else {
        dispatcher_.runContextMenuAction(item, currentPreferences());
    }
}

void ParvexProFinderSync::observeFolders(const Path& home, platform::Volumes& volumes) {
    const auto mounted = volumes.mounted();
    directoryURLs_ = {home, "/Users", "/Volumes"};
    directoryURLs_.insert(mounted.begin(), mounted.end());
    host_.setDirectoryURLs(directoryURLs_);
    mounts_ = volumes.observeMounts([this](const Path& volume) {
        directoryURLs_.insert(volume);
        host_.setDirectoryURLs(directoryURLs_);
    });
}

void ParvexProFinderSync::warmUpIcons() {
    using Apps = SupportedFinderApps;
    std::vector apps{Apps::textEdit(), Apps::visualStudioCode(), Apps::terminal(), Apps::codex(), Apps::claude()};
    const auto preferences = currentPreferences();
    for (SupportedFinderApp& app : appsOpenedBy(preferences.enabledContextMenuActions(), preferences)) {
        if (!findApp(apps, app.identifier)) {
            apps.push_back(std::move(app));
        }
    }
    menuIconProvider_.prefetchIcons(apps);
}

FinderFeaturePreferenceSnapshot ParvexProFinderSync::currentPreferences() {
    preferences_.synchronize();
    return preferences_.makeSnapshot();
}

SharedMenuSnapshot ParvexProFinderSync::makeMenuSnapshot(MenuKind kind) const {
    const auto targeted = host_.targetedURL() ? FileUrl::from(*host_.targetedURL()) : std::nullopt;
    auto context =
        FinderContextMenuTargetResolver::context(targetKindOf(kind), host_.selectedItemURLs(), host_.targetedURL());
    return std::make_shared<const ParvexProFinderMenuSnapshot>(ParvexProFinderMenuSnapshot{
        .requestID = Uuid::random(),
        .menuKind = kind,
        .targetedURL = targeted,
        .targetedHasDirectoryPath = targeted && targeted->hasDirectoryPath,
        .selectedURLs = fileUrls(host_.selectedItemURLs()),
        .selection = std::move(context.selection),
        .currentFolderURL = std::move(context.currentFolderURL),
        .targetBundleIdentifier = ownership_.relayTargetBundleIdentifier(),
        .extensionBundleIdentifier = orNil(configuration_.bundle.identifier()),
        .extensionBundleVersion = orNil(configuration_.bundle.text("CFBundleVersion")),
        .extensionBundlePath = configuration_.bundle.path,
        .processIdentifier = configuration_.processIdentifier,
    });
}

} // namespace parvex::finder
