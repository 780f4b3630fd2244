#include "finder-extension/thunar/plug-in/RevealService.h"

#include "finder-extension/thunar/WantedItems.h"
#include "finder-extension/thunar/plug-in/Hosts.h"
#include "platform/linux/core/FileManagerWindows.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <exo/exo.h>
#include <fmt/format.h>

namespace parvex::finder::reveal_service {
namespace {

namespace names = platform::file_manager_windows;

constexpr guint retryMilliseconds = 100;
/// A new item reaches the folder's listing a moment after it was made.
constexpr int mostRetries = 50;

using Shower = std::function<bool(const std::vector<std::string>& uris)>;

bool isSameLocation(const std::string& first, const std::string& second) {
    g_autoptr(GFile) one = g_file_new_for_uri(first.c_str());
    g_autoptr(GFile) other = g_file_new_for_uri(second.c_str());
    return g_file_equal(one, other) != FALSE;
}

std::string folderOf(const std::string& uri) {
    g_autoptr(GFile) file = g_file_new_for_uri(uri.c_str());
    g_autoptr(GFile) parent = g_file_get_parent(file);
    g_autofree gchar* folder = parent != nullptr ? g_file_get_uri(parent) : nullptr;
    return folder != nullptr ? folder : "";
}

/// The list of the folder on screen: an icon view or a tree view inside the window's current view.
GtkWidget* listView(GtkWidget* widget) {
    if (gtk_widget_get_mapped(widget) == FALSE) {
        return nullptr;
    }
    if ((GTK_IS_TREE_VIEW(widget) || EXO_IS_ICON_VIEW(widget)) && thunar_widgets::isInFolderView(widget)) {
        return widget;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (const GList* child = children; child != nullptr && found == nullptr; child = child->next) {
            found = listView(GTK_WIDGET(child->data));
        }
    }
    return found;
}

/// The name by which two forms of one location compare equal.
std::string locationName(const char* uri) {
    g_autoptr(GFile) file = g_file_new_for_uri(uri);
    g_autofree gchar* name = g_file_get_uri(file);
    return name != nullptr ? name : "";
}

/// The rows of the items, all of them or none.
std::vector<GtkTreePath*> rowsOf(GtkTreeModel* model, const std::vector<std::string>& uris) {
    int fileColumn = -1;
    for (int column = 0; column < gtk_tree_model_get_n_columns(model) && fileColumn < 0; ++column) {
        if (g_type_is_a(gtk_tree_model_get_column_type(model, column), THUNARX_TYPE_FILE_INFO) != FALSE) {
            fileColumn = column;
        }
    }
    std::vector<std::string> names;
    std::ranges::transform(uris, std::back_inserter(names),
                           [](const std::string& uri) { return locationName(uri.c_str()); });
    WantedItems wanted(names);
    std::vector<GtkTreePath*> rows;
    GtkTreeIter row;
    for (gboolean isValid = fileColumn >= 0 && gtk_tree_model_get_iter_first(model, &row) != FALSE;
         isValid != FALSE && !wanted.areAllListed(); isValid = gtk_tree_model_iter_next(model, &row)) {
        g_autoptr(GObject) file = nullptr;
        gtk_tree_model_get(model, &row, fileColumn, &file, -1);
        g_autofree gchar* uri = file != nullptr ? thunarx_file_info_get_uri(THUNARX_FILE_INFO(file)) : nullptr;
        if (uri != nullptr && wanted.take(locationName(uri))) {
            rows.push_back(gtk_tree_model_get_path(model, &row));
        }
    }
    if (!wanted.areAllListed()) {
        std::ranges::for_each(rows, gtk_tree_path_free);
        rows.clear();
    }
    return rows;
}

/// False while the items are not listed yet.
bool select(GtkWidget* window, const std::vector<std::string>& uris) {
    GtkWidget* view = listView(window);
    if (view == nullptr) {
        return false;
    }
    g_autoptr(GtkTreeModel) model = nullptr;
    g_object_get(view, "model", &model, nullptr);
    const std::vector<GtkTreePath*> rows = model != nullptr ? rowsOf(model, uris) : std::vector<GtkTreePath*>();
    if (rows.empty()) {
        return false;
    }
    if (GTK_IS_TREE_VIEW(view)) {
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), rows.front(), nullptr, FALSE);
        for (GtkTreePath* row : rows) {
            gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), row);
        }
    } else {
        ExoIconView* icons = EXO_ICON_VIEW(view);
        exo_icon_view_unselect_all(icons);
        exo_icon_view_set_cursor(icons, rows.front(), nullptr, FALSE);
        for (GtkTreePath* row : rows) {
            exo_icon_view_select_path(icons, row);
        }
        exo_icon_view_scroll_to_path(icons, rows.front(), FALSE, 0, 0);
    }
    std::ranges::for_each(rows, gtk_tree_path_free);
    return true;
}

struct PendingSelection {
    GtkWidget* window;
    std::vector<std::string> uris;
    int triesLeft = mostRetries;
};

gboolean trySelecting(gpointer data) {
    auto* pending = static_cast<PendingSelection*>(data);
    if (select(pending->window, pending->uris) || --pending->triesLeft <= 0) {
        g_object_unref(pending->window);
        delete pending;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

bool showInFileManagerWindow(const std::vector<std::string>& uris) {
    const std::string folder = folderOf(uris.front());
    g_autoptr(GList) windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (const GList* window = windows; window != nullptr && found == nullptr; window = window->next) {
        auto* widget = GTK_WIDGET(window->data);
        if (thunar_widgets::isWindow(widget) && gtk_widget_get_visible(widget) != FALSE &&
            isSameLocation(thunar_widgets::shownFolder(widget), folder)) {
            found = widget;
        }
    }
    if (found == nullptr) {
        return false;
    }
    gtk_window_present(GTK_WINDOW(found));
    // Once the answer is out, the caller shows a window of its own, which must reach the window manager after the
    // request to raise this one.
    gdk_display_sync(gtk_widget_get_display(found));
    if (!select(found, uris)) {
        g_timeout_add(retryMilliseconds, trySelecting, new PendingSelection{GTK_WIDGET(g_object_ref(found)), uris});
    }
    return true;
}

/// The desktop's folder is the one that the desktop program itself takes.
bool isOnDesktop(const std::vector<std::string>& uris) {
    const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    g_autofree gchar* folderUri = folder != nullptr ? g_filename_to_uri(folder, nullptr, nullptr) : nullptr;
    return folderUri != nullptr && isSameLocation(folderOf(uris.front()), folderUri);
}

void handleCall(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
                const gchar* /*interface*/, const gchar* method, GVariant* parameters,
                GDBusMethodInvocation* invocation, gpointer data) {
    std::vector<std::string> uris;
    if (std::string_view(method) == names::showItems) {
        g_autoptr(GVariantIter) items = nullptr;
        const gchar* startupId = nullptr;
        g_variant_get(parameters, "(as&s)", &items, &startupId);
        const gchar* uri = nullptr;
        while (g_variant_iter_next(items, "&s", &uri)) {
            uris.emplace_back(uri);
        }
    }
    // Every item in one folder, which a window shows.
    const bool isOneFolder = !uris.empty() && std::ranges::all_of(uris, [&](const std::string& uri) {
        return isSameLocation(folderOf(uri), folderOf(uris.front()));
    });
    if (isOneFolder && (*static_cast<Shower*>(data))(uris)) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, names::notShown,
                                                   "No window shows the folder of the items.");
    }
}

GDBusInterfaceInfo* interfaceInfo() {
    static GDBusNodeInfo* const node = [] {
        const std::string introspection = fmt::format(R"(<node>
  <interface name="{}">
    <method name="{}">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>)",
                                                      names::interfaceName, names::showItems);
        return g_dbus_node_info_new_for_xml(introspection.c_str(), nullptr);
    }();
    return node->interfaces[0];
}

void serve(const char* name, Shower shower) {
    const auto acquired = [](GDBusConnection* connection, const gchar* /*name*/, gpointer data) {
        static constexpr GDBusInterfaceVTable table{.method_call = handleCall};
        g_dbus_connection_register_object(connection, names::objectPath, interfaceInfo(), &table, data, nullptr,
                                          nullptr);
    };
    // The shower lives as long as the resident plug-in.
    g_bus_own_name(G_BUS_TYPE_SESSION, name, G_BUS_NAME_OWNER_FLAGS_NONE, acquired, nullptr, nullptr,
                   new Shower(std::move(shower)), nullptr);
}

} // namespace

void serveInFileManager() {
    serve(names::busName, showInFileManagerWindow);
}

void serveOnDesktop() {
    serve(names::desktopBusName, isOnDesktop);
}

} // namespace parvex::finder::reveal_service
