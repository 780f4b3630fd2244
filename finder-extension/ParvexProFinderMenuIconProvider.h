#pragma once

#include "finder-extension/DrawnImages.h"
#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "platform/api/Scheduler.h"
#include "platform/api/SystemLog.h"
#include "platform/api/Workspace.h"

#include <mutex>

namespace parvex::finder {

/// The images of the menu items. Finding an application's icon is slow, so one that was found is kept for good.
class ParvexProFinderMenuIconProvider {
public:
    /// Reads the drawn images from `imageFolder`.
    ParvexProFinderMenuIconProvider(const FileSystem& files, const Path& imageFolder,
                                    const platform::Workspace& workspace, platform::Scheduler& scheduler,
                                    platform::Logger log);

    /// Looks for the icons that are not known yet, on the calling thread.
    void prefetchIcons(std::span<const SupportedFinderApp> apps);
    /// The application's icon, or a stand-in while it is looked for again in the background.
    [[nodiscard]] std::optional<MenuImage> applicationMenuImage(const SupportedFinderApp& app);
    /// Nothing for an action whose application is unknown.
    [[nodiscard]] std::optional<MenuImage> menuItemImage(const FinderContextMenuAction& action,
                                                         const FinderFeaturePreferenceSnapshot& preferences);

private:
    [[nodiscard]] std::optional<MenuImage> cachedImage(const std::string& identifier) const;
    [[nodiscard]] std::optional<Path> resolveApplicationURL(const SupportedFinderApp& app) const;
    /// Keeps what it finds.
    std::optional<MenuImage> resolveAppIcon(const SupportedFinderApp& app);
    void scheduleIconResolution(const SupportedFinderApp& app);
    [[nodiscard]] std::optional<MenuImage> fallbackImage(const SupportedFinderApp& app) const;

    const FileSystem& files_;
    const platform::Workspace& workspace_;
    platform::Logger log_;
    DrawnImages drawnImages_;
    mutable std::mutex lock_; ///< of the next two; never held during a search
    std::map<std::string, MenuImage> cachedAppImages_;
    std::set<std::string> pendingAppIdentifiers_;
    std::unique_ptr<platform::SerialQueue> queue_; ///< last, because its tasks use the others until it is gone
};

} // namespace parvex::finder
