#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>

// One of its headers does not say so itself.
extern "C" {
#include <thunarx/thunarx.h>
}

namespace parvex::finder {

/// The programs that load thunarx plug-ins, and what each makes of a menu item.
enum class Host {
    fileManager, ///< Thunar: submenus, and the window's folder is that of the items
    desktop,     ///< xfdesktop: no submenus, and beside the files of the desktop folder icons for Home and the disks
};

/// The program that has loaded the plug-in, known by the application it runs as, which is the same however it was
/// started: Thunar as `thunar`, as `Thunar --daemon` or by the session bus. Nothing for a program we do not know, or
/// before the program's application has started.
[[nodiscard]] std::optional<Host> runningHost();

/// No exception may unwind through the host. What went wrong stays out of the host's log, since it may name the
/// user's files.
void runGuarded(const std::function<void()>& action) noexcept;

/// Thunar's plug-in interface has no way to show items in one of its windows, and its own requests on the session
/// bus (`org.xfce.FileManager.DisplayFolder` and `DisplayFolderAndSelect`) open a new window every time. So the
/// plug-in finds Thunar's windows and the view inside them by the names of their types, and a window's folder by the
/// name of its property, which are Thunar's own rather than part of its interface. On a Thunar that names them
/// otherwise, nothing is found: the plug-in offers no items to such a window and shows nothing in it, and the
/// application asks the file manager instead.
namespace thunar_widgets {

[[nodiscard]] bool isWindow(gpointer object);
/// The location of the folder that a window shows, through the file object that Thunar hands to plug-ins too; empty
/// for none.
[[nodiscard]] std::string shownFolder(GtkWidget* window);
/// The view of a folder, which holds the list of its items.
[[nodiscard]] bool isInFolderView(GtkWidget* widget);

} // namespace thunar_widgets

} // namespace parvex::finder
