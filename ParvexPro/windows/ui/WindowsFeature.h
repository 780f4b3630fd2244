#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/windows/ActiveWindowHighlighterController.h"
#include "ParvexPro/windows/ui/ActiveWindowHighlightSettingsWindowController.h"
#include "ParvexPro/windows/ui/KeyboardShortcutsWindowController.h"
#include "ParvexPro/windows/ui/MenuKeyMonitor.h"
#include "ParvexPro/windows/ui/WindowArrangementMenuCoordinator.h"
#include "platform/api/Machine.h"

namespace parvex::windows {

/// Window arrangement, the global shortcuts and the border around the active window.
class WindowsFeature final : public ui::Feature {
public:
    WindowsFeature(const platform::Machine& machine, ui::Shell& shell, DisplayShortcuts displayShortcuts);

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override;
    void menuDidClose() override;

private:
    void addHighlightMenu(QMenu& menu);
    void showShortcutsWindow();
    void openActiveWindowHighlightSettings();

    const platform::Machine& machine_;
    ui::Shell& shell_;
    platform::Defaults& defaults_;
    Desktop desktop_;
    ArrangementSettings settings_;
    WindowArrangementService windowArrangementService_;
    RectangleAppIntegration rectangle_;
    WindowActions actions_;
    KeyboardShortcutController shortcutController_;
    ShortcutEditor shortcutEditor_;
    GlobalShortcuts globalShortcuts_;
    std::optional<ActiveWindowHighlighterController> highlighter_;

    WindowArrangementMenuCoordinator windowArrangement_;
    QAction* highlightRow_ = nullptr;
    std::optional<MenuKeyMonitor> menuKeyMonitor_;
    platform::Timer menuKeyMonitorEnd_;
    std::optional<KeyboardShortcutsWindowController> shortcutsWindow_;
    std::optional<ActiveWindowHighlightSettingsWindowController> highlightWindow_;
    std::vector<Subscription> subscriptions_;
};

} // namespace parvex::windows
