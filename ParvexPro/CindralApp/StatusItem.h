#pragma once

#include "ParvexPro/ui-kit/MenuHoverTooltip.h"
#include "platform/api/Scheduler.h"
#include "platform/api/SystemTray.h"

#include <QSystemTrayIcon>

#include <optional>
#include <string>

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::app {

/// The application's icon in the tray. It pops the menu up itself, since a menu that the tray draws cannot hold
/// sliders. The icon appears whenever a tray does; the menu works without one.
///
/// Where a tray takes in windows, the icon is a window of ours, which hears either button itself. Elsewhere it is
/// the toolkit's, which on a desktop that also hosts status items over the session bus would leave the right button
/// to the desktop.
///
/// A menu that a click opens stays up until the user closes it, however soon after another menu the click comes.
class StatusItem {
public:
    /// The tool tip names the application while the pointer rests on the icon.
    StatusItem(const platform::Screens& screens, platform::Scheduler& scheduler, QMenu& menu,
               std::string_view applicationName, platform::SystemTray& tray, ui::MenuHoverTooltip& tooltip);

    /// Whether the desktop has a tray for the icon now.
    [[nodiscard]] static bool hasTray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void install();
    void remove();
    /// Nothing stands for the usual symbol.
    void setSymbol(const std::optional<std::string>& symbol);

    /// For a user who cannot find the icon. Without a tray the menu opens at the pointer.
    void reinstallAndShowMenu();

private:
    void place();
    void showName(bool isPointerOver);
    void showMenu(QPoint position);
    void openMenu(QPoint position);
    [[nodiscard]] QPoint menuPosition();
    [[nodiscard]] platform::TrayPixels drawn(int width, int height) const;

    const platform::Screens& screens_;
    platform::Scheduler& scheduler_;
    QMenu& menu_;
    platform::SystemTray& tray_;
    ui::MenuHoverTooltip& tooltip_;
    std::string name_;
    QSystemTrayIcon icon_;
    std::unique_ptr<platform::TrayIcon> windowIcon_;
    Subscription trayChange_;
    bool isInstalled_ = false;
    std::string symbol_;
    /// Where the menu opens once the focus of a window that has gone is settled.
    std::optional<QPoint> deferredPosition_;
    platform::Timer deferredLimit_;
};

} // namespace parvex::app
