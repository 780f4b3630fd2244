#include "finder-extension/ParvexProFinderMenuIconProvider.h"

#include "finder-extension/ExtensionConfiguration.h"
#include "libs/finder-features/FinderAppInstallationDetector.h"
#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Apps = SupportedFinderApps;

constexpr int iconPixels = 32;

bool containsIgnoringCase(const std::vector<std::string>& names, std::string_view name) {
    return std::ranges::count(names, text::foldedKey(name), text::foldedKey) > 0;
}

bool appsMatch(const SupportedFinderApp& left, const SupportedFinderApp& right) {
    return left.identifier == right.identifier ||
           (left.bundleIdentifier && left.bundleIdentifier == right.bundleIdentifier) ||
           std::ranges::any_of(left.names(),
                               [&](const auto& name) { return containsIgnoringCase(right.names(), name); });
}

bool pathNameListContains(const std::optional<std::string>& path, const std::vector<std::string>& names) {
    return path && containsIgnoringCase(names, lastComponent(*path));
}

bool isTextEdit(const SupportedFinderApp& app) {
    return appsMatch(app, Apps::textEdit()) || pathNameListContains(app.applicationPath, {"TextEdit.app"});
}

bool isResolvedSynchronously(const SupportedFinderApp& app) {
    return isTextEdit(app) || appsMatch(app, Apps::ghostty()) || appsMatch(app, Apps::iTerm()) ||
           pathNameListContains(app.applicationPath, {"Ghostty.app", "iTerm.app", "iTerm2.app"});
}

std::string appDescription(const SupportedFinderApp& app) {
    return fmt::format("appID={} name={} bundleID={} configuredPath={}", app.identifier, app.displayName,
                       orNil(app.bundleIdentifier), orNil(app.applicationPath));
}

} // namespace

ParvexProFinderMenuIconProvider::ParvexProFinderMenuIconProvider(const FileSystem& files, const Path& imageFolder,
                                                                 const platform::Workspace& workspace,
                                                                 platform::Scheduler& scheduler, platform::Logger log)
    : files_(files),
      workspace_(workspace),
      log_(std::move(log)),
      drawnImages_(files, imageFolder, log_),
      queue_(scheduler.makeQueue("com.vellomarco.Cindral.finderMenuIcons")) {}

void ParvexProFinderMenuIconProvider::prefetchIcons(std::span<const SupportedFinderApp> apps) {
    for (const SupportedFinderApp& app : apps) {
        if (!cachedImage(app.identifier)) {
            resolveAppIcon(app);
        }
    }
}

std::optional<MenuImage> ParvexProFinderMenuIconProvider::applicationMenuImage(const SupportedFinderApp& app) {
    const auto used = [&](std::string_view source, const std::optional<MenuImage>& image) {
        log_.debug("finder app icon use {} source={} {}", appDescription(app), source, imageDescription(image));
        return image;
    };
    if (const auto image = cachedImage(app.identifier)) {
        return used("cache", image);
    }
    if (const auto image = isResolvedSynchronously(app) ? resolveAppIcon(app) : std::nullopt) {
        return used("sync", image);
    }
    scheduleIconResolution(app);
    return used("fallbackScheduled", fallbackImage(app));
}

std::optional<MenuImage>
ParvexProFinderMenuIconProvider::menuItemImage(const FinderContextMenuAction& action,
                                               const FinderFeaturePreferenceSnapshot& preferences) {
    using enum FinderContextMenuActionKind::Case;
    using Drawing = DrawnImages::Drawing;
    switch (action.kind.type) {
    case newFile: return drawnImages_.image(Drawing::newFile);
    case newFolder: return drawnImages_.image(Drawing::newFolder);
    case paste: return drawnImages_.image(Drawing::paste);
    case moveHere: return drawnImages_.image(Drawing::moveHere);
    case secureArchive: return drawnImages_.image(Drawing::secureArchive);
    case copyPath: return drawnImages_.image(Drawing::copyPath);
    case addToSecurePocket:
    case createSecurePocketLink:
    case saveEncryptedPocketPackage: return MenuImage::symbol("lock.doc");
    case openDefaultEditor:
    case openDefaultTerminal:
    case openApp: break;
    }
    const auto app = preferences.appOpenedBy(action.kind);
    return app ? applicationMenuImage(*app) : std::nullopt;
}

std::optional<MenuImage> ParvexProFinderMenuIconProvider::fallbackImage(const SupportedFinderApp& app) const {
    if (isTextEdit(app)) {
        return drawnImages_.image(DrawnImages::Drawing::textEditFallback);
    }
    switch (app.category) {
    case FinderAppCategory::terminal: return MenuImage::symbol("terminal");
    case FinderAppCategory::editor: return MenuImage::symbol("doc.text");
    case FinderAppCategory::utility: break;
    }
    return MenuImage::symbol("wrench.and.screwdriver");
}

std::optional<MenuImage> ParvexProFinderMenuIconProvider::cachedImage(const std::string& identifier) const {
    const std::scoped_lock lock(lock_);
    const auto entry = cachedAppImages_.find(identifier);
    return entry != cachedAppImages_.end() ? std::optional(entry->second) : std::nullopt;
}

std::optional<Path> ParvexProFinderMenuIconProvider::resolveApplicationURL(const SupportedFinderApp& app) const {
    return locateApplicationURL(app, workspace_, files_);
}

std::optional<MenuImage> ParvexProFinderMenuIconProvider::resolveAppIcon(const SupportedFinderApp& app) {
    const auto application = resolveApplicationURL(app);
    const auto data = application ? workspace_.applicationIcon(*application, iconPixels) : std::nullopt;
    auto image = data ? std::optional(MenuImage::file(*data)) : std::nullopt;
    const bool isBitmap = image && image->format == MenuImage::Format::png;
    log_.debug("finder app icon resolved {} resolvedPath={} bitmapBacked={} sourceCGImage={} {}", appDescription(app),
               orNil(application), isBitmap, isBitmap, imageDescription(image));

    const std::scoped_lock lock(lock_);
    if (image) {
        cachedAppImages_[app.identifier] = *image;
    }
    pendingAppIdentifiers_.erase(app.identifier);
    return image;
}

void ParvexProFinderMenuIconProvider::scheduleIconResolution(const SupportedFinderApp& app) {
    std::unique_lock lock(lock_);
    if (!cachedAppImages_.contains(app.identifier) && pendingAppIdentifiers_.insert(app.identifier).second) {
        lock.unlock();
        queue_->post([this, app] { resolveAppIcon(app); });
    }
}

} // namespace parvex::finder
