#pragma once

#include "finder-extension/FinderMenu.h"
#include "finder-extension/ParvexProFinderMenuIconProvider.h"
#include "libs/finder-features/FinderAppInstallationDetector.h"

namespace parvex::finder {

/// Makes the items of a menu from the configured actions that apply to a snapshot.
class MenuBuilder {
public:
    MenuBuilder(const FileSystem& files, const platform::Workspace& workspace, const platform::Folders& folders,
                ParvexProFinderMenuIconProvider& icons, platform::Logger log);

    /// What decides the menu besides the preferences and the snapshot.
    struct Situation {
        /// Whether a server for Secure Links is configured.
        bool offersSecureLinks = false;
        /// Whether the disk-image tool can run; without it a disk image is just a file.
        bool opensDiskImages = false;
    };

    [[nodiscard]] Menu buildFinderMenu(const SharedMenuSnapshot& snapshot,
                                       const FinderFeaturePreferenceSnapshot& preferences, Situation situation);
    [[nodiscard]] const LatestMenu& latestMenu() const { return latestMenu_; }

private:
    /// What the items of one action share.
    struct Slot {
        const SharedMenuSnapshot& snapshot;
        MenuItem::Handler handler;
        std::int64_t tag;
        std::optional<MenuImage> image;
    };

    /// Whether the selection holds a folder, which several actions ask: the disk is asked once for each item in a
    /// menu, and only until the first folder.
    class SelectionFolders {
    public:
        SelectionFolders(const ParvexProFinderMenuSnapshot& snapshot, const FinderPathResolver& pathResolver)
            : snapshot(snapshot), pathResolver_(pathResolver) {}

        [[nodiscard]] bool holdsFolder();

        const ParvexProFinderMenuSnapshot& snapshot;

    private:
        const FinderPathResolver& pathResolver_;
        std::optional<bool> holdsFolder_;
    };

    [[nodiscard]] bool includes(const FinderContextMenuAction& action, SelectionFolders& folders,
                                const FinderFeaturePreferenceSnapshot& preferences, Situation situation) const;
    [[nodiscard]] static bool isDecryptableSelection(SelectionFolders& folders, Situation situation);
    [[nodiscard]] MenuItem makeSecureArchiveMenuItem(const Slot& slot, SelectionFolders& folders, Situation situation);
    [[nodiscard]] MenuItem makeMenuItem(const std::string& title, std::string_view actionID, const Slot& slot);

    const FileSystem& files_;
    FinderPathResolver pathResolver_;
    FinderAppInstallationDetector installationDetector_;
    ParvexProFinderMenuIconProvider& icons_;
    platform::Logger log_;
    LatestMenu latestMenu_;
};

} // namespace parvex::finder
