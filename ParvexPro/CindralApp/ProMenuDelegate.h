#pragma once

#include "ParvexPro/CindralApp/CoalescedRefresh.h"
#include "ParvexPro/CindralApp/FeatureList.h"
#include "ParvexPro/CindralApp/PermissionRequests.h"
#include "ParvexPro/CindralApp/StatusItem.h"
#include "ParvexPro/ui-kit/MenuHoverTooltip.h"
#include "libs/shared-core/LocalDiagnosticLog.h"
#include "platform/api/Machine.h"

#include <QMenu>

#include <optional>

namespace parvex::app {

/// The running application: it owns the status item, its menu and the features, orders them and coalesces their
/// refreshes. Made once the `LaunchSequence` says to proceed. Main thread only.
class ProMenuDelegate final : public ui::Shell {
public:
    using FeatureFactory = std::function<FeatureList(const platform::Machine&, ui::Shell&)>;

    /// `endEventLoop` must make every loop return, those of modal dialogs too, so that no flow is under way when
    /// the clean-up runs.
    ProMenuDelegate(const platform::Machine& machine, const FeatureFactory& makeFeatures,
                    std::function<void()> endEventLoop);
    ~ProMenuDelegate() override;

    void applicationDidFinishLaunching();
    /// The clean-up at quit. Only the first call does anything.
    void applicationWillTerminate();

    /// Offers each file or link to the features, one after another, and tells the user of one that none opens.
    void openUrls(const std::vector<Url>& urls);

    [[nodiscard]] QMenu& menu() { return menu_; }

    using Shell::requestMenuRefresh;
    void requestMenuRefresh(std::string_view reason, StatusIcon icon) override;
    void refreshMenuState() override;
    void closeMenu() override;
    void openAccessibilitySettingsWithGuidance() override { permissionRequests_.showAccessibilityGuidance(); }
    bool requestAccessibility() override { return permissionRequests_.requestAccessibility(); }
    void quit(std::string reason) override;
    [[nodiscard]] std::string quitReason() const override { return quitReason_; }
    [[nodiscard]] LocalDiagnosticLog& sharedDiagnosticLog() override { return diagnosticLog_; }
    [[nodiscard]] ui::MenuHoverTooltip& menuHoverTooltip() override { return menuHoverTooltip_; }

private:
    void forEachFeature(void (ui::Feature::*step)());
    void performRefresh(const CoalescedRefresh::Request& request);
    void redrawStatusIcon();
    /// Whether the icon has a tray to go to, of either kind.
    [[nodiscard]] bool hasTray() const;
    /// Without a tray the icon has nowhere to go, and the user is told how to reach the menu instead.
    void sayWhenThereIsNoTray();
    /// Names a file or link that no feature opens, and says which kinds open.
    void sayWhatOpens(const Url& url);
    [[nodiscard]] std::vector<ui::PermissionEntry> permissionEntries();

    const platform::Machine& machine_;
    std::function<void()> endEventLoop_;
    std::string quitReason_ = "terminate";
    platform::Logger log_;
    LocalDiagnosticLog diagnosticLog_;
    PermissionRequests permissionRequests_;
    ui::MenuHoverTooltip menuHoverTooltip_;
    QMenu menu_;
    StatusItem statusItem_;
    CoalescedRefresh refresh_;
    std::vector<Subscription> subscriptions_;
    /// The features while they have rows to refresh: empty before launch and after the clean-up has begun.
    std::vector<ui::Feature*> running_;
    FeatureFactory makeFeatures_;
    /// Made once the status item is installed. Last, since features may use the shell while they are made and
    /// destroyed.
    std::optional<FeatureList> features_;
};

} // namespace parvex::app
