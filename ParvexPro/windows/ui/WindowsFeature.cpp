#include "ParvexPro/windows/ui/WindowsFeature.h"

#include "ParvexPro/ui-kit/Menus.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::windows {
namespace {

/// The menu may close while a shortcut is being typed, when it has taken in the shortcut's key but not yet read it:
/// for this long after closing, a press that Qt still hands over counts.
constexpr Seconds lateKeyAllowance = 500ms;

} // namespace

WindowsFeature::WindowsFeature(const platform::Machine& machine, ui::Shell& shell, DisplayShortcuts displayShortcuts)
    : machine_(machine),
      shell_(shell),
      defaults_(machine.defaults.standard()),
      desktop_{machine.permissions, machine.screens,    machine.applications,
               machine.windows,     machine.windowList, machine.processes.currentProcessIdentifier()},
      settings_(defaults_),
      windowArrangementService_(desktop_, machine.scheduler, settings_),
      rectangle_(machine.workspace, machine.processes, machine.scheduler, machine.dialogs,
                 appDisplayName(machine.bundle)),
      actions_(windowArrangementService_, rectangle_, settings_, machine.scheduler, machine.dialogs,
               appDisplayName(machine.bundle), [&shell] { shell.openAccessibilitySettingsWithGuidance(); }),
      shortcutController_(defaults_, machine.notifications, machine.workspace, machine.applications),
      shortcutEditor_(shortcutController_, {machine.files, machine.folders.home, machine.hotKeys}, machine.dialogs,
                      "/Applications"),
      globalShortcuts_(machine.hotKeys, machine.scheduler, machine.notifications, shortcutController_, actions_,
                       std::move(displayShortcuts), [&shell] { shell.closeMenu(); }),
      windowArrangement_(shortcutController_, actions_, shell.menuHoverTooltip(), [this] { showShortcutsWindow(); }) {}

void WindowsFeature::start() {
    for (const std::string_view name : {shortcutsDidChange, shortcutStatusDidChange, appFocusTargetsDidChange,
                                        HighlightOverlaySettings::didChangeNotification}) {
        subscriptions_.push_back(
            machine_.notifications.observe(name, [this, name] { shell_.requestMenuRefresh(name); }));
    }
    highlighter_.emplace(desktop_, machine_.overlays, machine_.scheduler, machine_.systemEvents, defaults_,
                         machine_.notifications, shell_.sharedDiagnosticLog());
    highlighter_->applySettings();
    globalShortcuts_.start();
    subscriptions_.push_back(actions_.scheduleRectangleConflictCheck());
}

void WindowsFeature::stop() {
    subscriptions_.clear();
    menuKeyMonitorEnd_.reset();
    menuKeyMonitor_.reset();
    globalShortcuts_.stop();
    highlighter_.reset();
}

void WindowsFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section == ui::MenuSection::windows) {
        windowArrangement_.makeWindowArrangementMenuItem(menu);
        addHighlightMenu(menu);
    } else if (section == ui::MenuSection::shortcuts) {
        ui::addAction(menu, ui::localized("Global Shortcuts..."), "command", [this] { showShortcutsWindow(); });
    }
}

void WindowsFeature::refreshMenu() {
    windowArrangement_.refreshWindowArrangementMenu();
    highlightRow_->setChecked(highlighter_ && highlighter_->settings().isEnabled);
}

void WindowsFeature::menuWillOpen() {
    globalShortcuts_.retryUnavailable();
    globalShortcuts_.setMenuTracking(true);
    menuKeyMonitorEnd_.reset();
    if (!menuKeyMonitor_) {
        menuKeyMonitor_.emplace(machine_.keyboard,
                                [this](const auto& key) { return globalShortcuts_.handleMenuTrackingKeyEvent(key); });
    }
}

void WindowsFeature::menuDidClose() {
    // The hot keys themselves work again at once, and they would be seen twice if the key state were still polled.
    globalShortcuts_.setMenuTracking(false);
    menuKeyMonitorEnd_ = machine_.scheduler.after(lateKeyAllowance, [this] { menuKeyMonitor_.reset(); });
}

void WindowsFeature::addHighlightMenu(QMenu& menu) {
    QMenu& highlight = *ui::addSubmenu(menu, ui::localized("Active Window Highlight"), "rectangle.dashed");
    highlightRow_ = ui::addCheckRow(highlight, ui::localized("Enabled"), [this](bool isOn) {
        HighlightOverlaySettings::update(defaults_, machine_.notifications,
                                         [isOn](auto& settings) { settings.isEnabled = isOn; });
    });
    ui::addAction(highlight, ui::localized("Highlight Settings..."), [this] { openActiveWindowHighlightSettings(); });
}

void WindowsFeature::showShortcutsWindow() {
    if (!shortcutsWindow_) {
        shortcutsWindow_.emplace(machine_.screens, ui::qt(appDisplayName(machine_.bundle)), shortcutController_,
                                 shortcutEditor_, globalShortcuts_, settings_, machine_.keyboard,
                                 machine_.notifications, machine_.scheduler);
    }
    shortcutsWindow_->showWindow();
}

void WindowsFeature::openActiveWindowHighlightSettings() {
    if (!highlightWindow_) {
        highlightWindow_.emplace(machine_.screens, defaults_, machine_.notifications, appDisplayName(machine_.bundle));
    }
    highlightWindow_->showWindow();
}

} // namespace parvex::windows
