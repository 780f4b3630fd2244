#pragma once

#include "ParvexPro/displays/DisplayContext.h"
#include "platform/api/Power.h"
#include "platform/api/RegisteredService.h"
#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"

namespace parvex::displays {

/// The small requests to the system that report through the status lines: sleep, settings panes and the login item.
class SystemActions {
public:
    SystemActions(DisplayContext& context, platform::Power& power, platform::Workspace& workspace,
                  platform::RegisteredService& loginItem)
        : context_(context), power_(power), workspace_(workspace), loginItem_(loginItem) {}

    void requestSleep();
    void openAppearanceSettings();
    void openLoginItemsSettings();
    /// Whether something here would open them; a row that could only fail is not offered.
    [[nodiscard]] bool canOpenAppearanceSettings() const;
    [[nodiscard]] bool canOpenLoginItemsSettings() const;
    /// Asks both once in the background, so that the first menu finds the workspace's answers remembered.
    void checkSettingsInBackground(platform::Scheduler& scheduler) const;

    /// Makes `startAtLogin` show what the system says, and changes nothing there.
    void readLoginItemStatus();
    void setStartAtLogin(bool isOn);

private:
    void updateLoginItemRegistration(bool enable);
    void showLoginItemStatus();

    DisplayContext& context_;
    platform::Power& power_;
    platform::Workspace& workspace_;
    platform::RegisteredService& loginItem_;
};

} // namespace parvex::displays
