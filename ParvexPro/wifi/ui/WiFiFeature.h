#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "ParvexPro/wifi/WiFiRoamController.h"
#include "libs/foundation/Lifetime.h"
#include "platform/api/Machine.h"

namespace parvex::wifi {

/// The Wi-Fi submenu, and the Location access behind it.
class WiFiFeature final : public ui::Feature {
public:
    WiFiFeature(const platform::Machine& machine, ui::Shell& shell);

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override;
    void menuDidClose() override;
    [[nodiscard]] std::vector<ui::PermissionEntry> permissionEntries() override;

private:
    /// What the user was after when the permission was asked for.
    enum class Wish { none, details, autoSwitch };

    void setAutoSwitchEnabled(bool isEnabled);
    void askForLocationAccess(Wish wish);
    void locationAuthorizationDidChange();
    [[nodiscard]] std::string locationActionTitle();
    void checkLocationSettings();

    ui::Shell& shell_;
    platform::Scheduler& scheduler_;
    platform::Workspace& workspace_;
    WiFiRoamController controller_;
    Subscription changes_;
    Wish wish_ = Wish::none;

    ui::MenuTextItemView* currentRow_ = nullptr;
    ui::MenuTextItemView* alternativeRow_ = nullptr;
    QAction* autoSwitchRow_ = nullptr;
    ui::MenuLabeledItemView* thresholdRow_ = nullptr;
    QAction* locationRow_ = nullptr;
    /// Whether the settings that hold the permission can be opened here, as last learnt; unknown at first.
    std::optional<bool> canOpenLocationSettings_;
    Lifetime lifetime_;
};

} // namespace parvex::wifi
