#pragma once

#include <QSystemTrayIcon>

#include <optional>
#include <string>

namespace parvex::app {

/// The application's icon in the tray. It pops the menu up itself, since a menu that the tray draws cannot hold
/// sliders. The icon appears whenever a tray does; the menu works without one.
class StatusItem {
public:
    StatusItem(QMenu& menu, std::string_view applicationName);

    /// Whether the desktop has a tray for the icon now.
    [[nodiscard]] static bool hasTray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void install() { icon_.show(); }
    void remove() { icon_.hide(); }
    /// Nothing stands for the usual symbol.
    void setSymbol(const std::optional<std::string>& symbol);

    /// For a user who cannot find the icon. Without a tray the menu opens at the pointer.
    void reinstallAndShowMenu();

private:
    void showMenu(QPoint position);
    [[nodiscard]] QPoint menuPosition() const;

    QMenu& menu_;
    QSystemTrayIcon icon_;
    std::string symbol_;
};

} // namespace parvex::app
