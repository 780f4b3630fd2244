#pragma once

#include "ParvexPro/finder/FinderPermissionsController.h"
#include "ParvexPro/finder/FinderRequestPerformer.h"
#include "ParvexPro/finder/ParvexProFinderActionsWindowController.h"
#include "ParvexPro/finder/ParvexProFinderOpenRequestHandler.h"
#include "ParvexPro/safes/ui/WidgetSafeWindows.h"
#include "ParvexPro/ui-kit/Feature.h"

class QAction;

namespace parvex::ui {
class MenuTextItemView;
} // namespace parvex::ui

namespace parvex::finder {

class FinderActionsWindow;

/// What the Finder integration needs of Secure Pocket's feature.
struct SecurePocketEntries {
    std::function<bool(const Url&)> open;
    SecurePocketFinderActions::LinkStarter startSecureLinkUpload;
};

/// Serves the extension's requests, keeps its registration and its copy of the preferences up to date, and has the
/// "Finder Context Menus" submenu.
class FinderFeature final : public ui::Feature {
public:
    FinderFeature(const platform::Machine& machine, ui::Shell& shell, SecurePocketEntries securePocket);
    ~FinderFeature() override;

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override;
    bool open(const Url& url) override;
    [[nodiscard]] std::vector<ui::PermissionEntry> permissionEntries() override;

private:
    void setContextMenusEnabled(bool isOn);
    void openFinderActions();
    [[nodiscard]] ui::PermissionEntry extensionEntry();
    [[nodiscard]] ui::PermissionEntry fullDiskAccessEntry();

    ui::Shell& shell_;
    const platform::Screens& screens_;
    const FinderServices services_;
    FinderFeaturePreferences preferences_;
    /// The window's own, which does not fall back to the standard defaults.
    FinderFeaturePreferences windowPreferences_;
    safes::WidgetSafeWindows safeWindows_;
    FinderRequestPerformer performer_;
    ParvexProFinderOpenRequestHandler handler_;
    FinderPermissionsController permissions_;
    ParvexProFinderActionsWindowController finderActionsWindowController_;
    std::unique_ptr<FinderActionsWindow> window_; ///< made on first use
    Subscription statusChanges_;
    QAction* enabledRow_ = nullptr;
    ui::MenuTextItemView* statusRow_ = nullptr;
};

} // namespace parvex::finder
