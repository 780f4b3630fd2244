// The Thunar plug-in. It hosts the extensions that the registry has as enabled, and knows nothing of what they offer.

#include "finder-extension/thunar/ExtensionHost.h"
#include "finder-extension/thunar/WantedItems.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/PlugInRegistry.h"
#include "platform/linux/core/UserFolders.h"

#include <algorithm>
#include <functional>
#include <map>

#include <dlfcn.h>
#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

// One of its headers does not say so itself.
extern "C" {
#include <thunarx/thunarx.h>
}

namespace parvex::finder {
namespace {

using Action = std::function<void()>;

constexpr auto themeIcons = std::to_array<std::pair<std::string_view, const char*>>({
    {"doc.text", "text-x-generic"},
    {"lock.doc", "security-high"},
    {"terminal", "utilities-terminal"},
    {"wrench.and.screwdriver", "applications-utilities"},
});

/// No exception may unwind through Thunar.
void runGuarded(const Action& action) noexcept {
    try {
        action();
    } catch (const std::exception& error) {
        g_warning("file manager extension: %s", error.what());
    }
}

Subscription watchForInput(int descriptor, Action handler) {
    const auto call = [](gint, GIOCondition, gpointer action) -> gboolean {
        runGuarded(*static_cast<Action*>(action));
        return G_SOURCE_CONTINUE;
    };
    const guint source =
        g_unix_fd_add_full(G_PRIORITY_DEFAULT, descriptor, G_IO_IN, call, new Action(std::move(handler)),
                           [](gpointer action) { delete static_cast<Action*>(action); });
    return Subscription([source] { g_source_remove(source); });
}

void copyToClipboard(const std::string& text) {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
}

void onActivate(ThunarxMenuItem* item, Action handler) {
    const auto call = +[](ThunarxMenuItem*, gpointer action) { runGuarded(*static_cast<Action*>(action)); };
    g_signal_connect_data(
        item, "activate", G_CALLBACK(call), new Action(std::move(handler)),
        [](gpointer action, GClosure*) { delete static_cast<Action*>(action); }, GConnectFlags());
}

/// Nothing for an item that is not on this machine, or is in the trash.
std::optional<Url> urlOf(gpointer item) {
    auto* info = THUNARX_FILE_INFO(item);
    g_autofree gchar* uri = thunarx_file_info_get_uri(info);
    const auto path = Url::parse(uri != nullptr ? uri : "").value_or(Url()).filePath();
    const auto kind = thunarx_file_info_is_directory(info) != FALSE ? Url::Kind::folder : Url::Kind::file;
    return path ? std::optional(Url::fromPath(*path, kind)) : std::nullopt;
}

/// The programs that load thunarx plug-ins, and what each makes of a menu item.
enum class Host {
    fileManager, ///< Thunar: submenus, and the window's folder is that of the items
    desktop,     ///< xfdesktop: no submenus, and beside the files of the desktop folder icons for Home and the disks
};

/// Nothing for a program we do not know, which gets no items.
std::optional<Host> hostOf(GtkWidget* window) {
    if (window != nullptr && std::string_view(G_OBJECT_TYPE_NAME(window)) == "ThunarWindow") {
        return Host::fileManager;
    }
    if (const char* program = g_get_prgname(); program != nullptr && std::string_view(program) == "xfdesktop") {
        return Host::desktop;
    }
    return std::nullopt;
}

Path desktopFolder() {
    // What xfdesktop shows; GLib falls back to ~/Desktop.
    return Path(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
}

class PlugIn {
public:
    /// The registry is read for every menu, so enabling and disabling need no restart of Thunar.
    void followRegistry() {
        const auto programs = platform::PlugInRegistry(files_).enabledPrograms();
        std::erase_if(hosts_, [&](const auto& host) { return std::ranges::count(programs, host.first) == 0; });
        for (const Path& program : programs) {
            if (auto& host = hosts_[program]; !host) {
                host = std::make_shared<ExtensionHost>(
                    program, ExtensionHost::Callbacks{watchForInput, copyToClipboard}, ExtensionHost::Patience());
                host->start();
            }
        }
    }

    [[nodiscard]] GList* menuItems(Host host, std::string_view kind, const std::vector<Url>& selected,
                                   const Url& targeted) {
        followRegistry();
        itemCount_ = 0;
        newImageCount_ = 0;
        GList* items = nullptr;
        for (const auto& [program, extension] : hosts_) {
            const ExtensionHost::Menu menu = extension->menu(kind, selected, targeted);
            for (const Value& entry : menu.items) {
                const auto* inner = memberAs<Value::Array>(entry, "items");
                // A host without submenus gets their items in their place.
                for (const Value& shown : host == Host::desktop && inner != nullptr ? *inner : Value::Array{entry}) {
                    items = g_list_append(items, makeItem(shown, extension, menu.number));
                }
            }
        }
        if (newImageCount_ > 0) {
            showNewImages();
        }
        return items;
    }

private:
    [[nodiscard]] ThunarxMenuItem* makeItem(const Value& entry, const std::weak_ptr<ExtensionHost>& weakHost,
                                            std::int64_t menu) {
        const auto* title = memberAs<std::string>(entry, "title");
        const std::string label = title != nullptr ? text::replacingAll(*title, "_", "__") : std::string();
        const std::string icon = iconName(entry);
        const std::string name = fmt::format("parvex-{}", itemCount_++);
        ThunarxMenuItem* item =
            thunarx_menu_item_new(name.c_str(), label.c_str(), nullptr, icon.empty() ? nullptr : icon.c_str());
        if (const auto* entries = memberAs<Value::Array>(entry, "items")) {
            ThunarxMenu* submenu = thunarx_menu_new();
            for (const Value& inner : *entries) {
                ThunarxMenuItem* innerItem = makeItem(inner, weakHost, menu);
                thunarx_menu_append_item(submenu, innerItem);
                g_object_unref(innerItem);
            }
            thunarx_menu_item_set_menu(item, submenu);
            g_object_unref(submenu);
        } else if (const auto* number = memberAs<std::int64_t>(entry, "item")) {
            onActivate(item, [weakHost, menu, number = *number] {
                if (const auto host = weakHost.lock()) {
                    host->click(menu, number);
                }
            });
        }
        return item;
    }

    /// A name in the icon theme; empty for none. Every host takes a name, but not every host a file.
    [[nodiscard]] std::string iconName(const Value& entry) {
        const Value* icon = entry.find("icon");
        if (icon == nullptr) {
            return {};
        }
        if (const auto* symbol = memberAs<std::string>(*icon, "symbol")) {
            const auto known = std::ranges::find(themeIcons, *symbol, [](const auto& row) { return row.first; });
            return known != themeIcons.end() ? known->second : "";
        }
        const auto* data = memberAs<std::string>(*icon, "data");
        const auto* format = memberAs<std::string>(*icon, "format");
        const auto image = data != nullptr && format != nullptr ? base64::decode(*data) : std::nullopt;
        return image ? cachedImage(*image, *format == "svg" ? "svg" : "png") : std::string();
    }

    /// No host takes an image from memory, so images are files in a folder that the icon theme searches, where an
    /// image is found by its name alone.
    [[nodiscard]] std::string cachedImage(const Bytes& image, std::string_view extension) {
        try {
            const Path folder = platform::userFolders(files_).caches / "parvex/menu-icons";
            std::string name = fmt::format("parvex-menu-{:016x}", fnv1aHash(image));
            const Path file = folder / fmt::format("{}.{}", name, extension);
            // Written whole or not at all: an image cut short by a crash would be taken for a finished one.
            if (!files_.exists(file)) {
                files_.createFolders(folder);
                files_.writeAtomically(file, image);
                ++newImageCount_;
            }
            searchedFolder(folder);
            return name;
        } catch (const FileError&) {
            return {};
        }
    }

    void searchedFolder(const Path& folder) {
        if (imageFolder_ != folder) {
            imageFolder_ = folder;
            gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), folder.c_str());
        }
    }

    /// The theme reads its folders once, and a new file in the same second may escape its check of their dates.
    void showNewImages() {
        GtkIconTheme* theme = gtk_icon_theme_get_default();
        gchar** folders = nullptr;
        gint count = 0;
        gtk_icon_theme_get_search_path(theme, &folders, &count);
        gtk_icon_theme_set_search_path(theme, const_cast<const gchar**>(folders), count);
        g_strfreev(folders);
    }

    SystemCalls systemCalls_;
    FileSystem files_{systemCalls_};
    std::map<Path, std::shared_ptr<ExtensionHost>> hosts_; ///< by their program
    int itemCount_ = 0;
    int newImageCount_ = 0;
    std::optional<Path> imageFolder_;
};

/// Thunar makes and drops providers as it likes, so they hold nothing.
PlugIn* plugIn = nullptr;
GType providerType = G_TYPE_INVALID;

GList* fileMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* window, GList* files) {
    GList* items = nullptr;
    runGuarded([&] {
        const auto host = hostOf(window);
        if (!host) {
            return;
        }
        std::vector<Url> selected;
        std::vector<Path> folders;
        for (const GList* file = files; file != nullptr; file = file->next) {
            if (auto url = urlOf(file->data)) {
                folders.push_back(parentFolder(url->filePath().value()));
                selected.push_back(*std::move(url));
            }
        }
        if (selected.empty()) {
            return;
        }
        // The icon of a place outside the desktop folder, such as Home, gets the menu of the place, as its window
        // would: its parent is nothing that the desktop shows.
        if (*host == Host::desktop && std::ranges::count(folders, desktopFolder()) != std::ssize(folders)) {
            if (files->next == nullptr && thunarx_file_info_is_directory(THUNARX_FILE_INFO(files->data)) != FALSE) {
                items = plugIn->menuItems(*host, "container", {}, selected.front());
            }
            return;
        }
        items = plugIn->menuItems(*host, "items", selected, Url::fromPath(folders.front(), Url::Kind::folder));
    });
    return items;
}

GList* folderMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* window, ThunarxFileInfo* folder) {
    GList* items = nullptr;
    runGuarded([&] {
        const auto host = hostOf(window);
        if (const auto url = urlOf(folder); host && url) {
            items = plugIn->menuItems(*host, "container", {}, *url);
        }
    });
    return items;
}

void registerProvider(ThunarxProviderPlugin* plugin) {
    static constexpr GTypeInfo type{.class_size = sizeof(GObjectClass), .instance_size = sizeof(GObject)};
    static constexpr GInterfaceInfo menuProvider{.interface_init = [](gpointer table, gpointer) {
        static_cast<ThunarxMenuProviderIface*>(table)->get_file_menu_items = fileMenuItems;
        static_cast<ThunarxMenuProviderIface*>(table)->get_folder_menu_items = folderMenuItems;
    }};
    providerType =
        thunarx_provider_plugin_register_type(plugin, G_TYPE_OBJECT, "ParvexMenuProvider", &type, GTypeFlags());
    thunarx_provider_plugin_add_interface(plugin, providerType, THUNARX_TYPE_MENU_PROVIDER, &menuProvider);
}

} // namespace

/// Lets the application show the items it made in the window they came from, rather than in a new window of the file
/// manager, whose own ways of showing an item always open one. Each host answers on the session bus under a name of
/// its own; it fails a call when none of its windows shows the items' folder, and the application then asks the file
/// manager as usual. Main thread only.
namespace reveal_service {

/// The names that the application asks in turn.
constexpr const char* fileManagerName = "com.vellomarco.ParvexPro.FileManagerWindows";
constexpr const char* objectPath = "/com/vellomarco/ParvexPro/RevealService";
constexpr const char* interfaceName = "com.vellomarco.ParvexPro.RevealService";

namespace {

constexpr const char* introspection = R"(<node>
  <interface name="com.vellomarco.ParvexPro.RevealService">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>)";

constexpr guint retryMilliseconds = 100;
/// A new item reaches the folder's listing a moment after it was made.
constexpr int mostRetries = 50;

using Shower = std::function<bool(const std::vector<std::string>& uris)>;

/// The icon view of Thunar comes from libexo, which Thunar has loaded.
struct IconViewCalls {
    using Path = void (*)(GtkWidget*, GtkTreePath*);
    using Cursor = void (*)(GtkWidget*, GtkTreePath*, GtkCellRenderer*, gboolean);
    using Scroll = void (*)(GtkWidget*, GtkTreePath*, gboolean, gfloat, gfloat);

    void (*unselectAll)(GtkWidget*) = nullptr;
    Path selectPath = nullptr;
    Cursor setCursor = nullptr;
    Scroll scrollToPath = nullptr;

    static const IconViewCalls& get() {
        static const IconViewCalls calls{
            reinterpret_cast<void (*)(GtkWidget*)>(dlsym(RTLD_DEFAULT, "exo_icon_view_unselect_all")),
            reinterpret_cast<Path>(dlsym(RTLD_DEFAULT, "exo_icon_view_select_path")),
            reinterpret_cast<Cursor>(dlsym(RTLD_DEFAULT, "exo_icon_view_set_cursor")),
            reinterpret_cast<Scroll>(dlsym(RTLD_DEFAULT, "exo_icon_view_scroll_to_path")),
        };
        return calls;
    }

    [[nodiscard]] bool isComplete() const {
        return unselectAll != nullptr && selectPath != nullptr && setCursor != nullptr && scrollToPath != nullptr;
    }
};

bool isOfType(gpointer object, const char* typeName) {
    const GType type = g_type_from_name(typeName);
    return object != nullptr && type != G_TYPE_INVALID && G_TYPE_CHECK_INSTANCE_TYPE(object, type);
}

bool isSameLocation(const std::string& first, const std::string& second) {
    GFile* one = g_file_new_for_uri(first.c_str());
    GFile* other = g_file_new_for_uri(second.c_str());
    const bool isSame = g_file_equal(one, other) != FALSE;
    g_object_unref(one);
    g_object_unref(other);
    return isSame;
}

std::string folderOf(const std::string& uri) {
    GFile* file = g_file_new_for_uri(uri.c_str());
    GFile* parent = g_file_get_parent(file);
    g_autofree gchar* folder = parent != nullptr ? g_file_get_uri(parent) : nullptr;
    g_object_unref(file);
    if (parent != nullptr) {
        g_object_unref(parent);
    }
    return folder != nullptr ? folder : "";
}

/// The folder that a window of Thunar shows, through the file object it hands to plug-ins too.
std::string shownFolder(GtkWidget* window) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(window), "current-directory") == nullptr) {
        return {};
    }
    GObject* folder = nullptr;
    g_object_get(window, "current-directory", &folder, nullptr);
    std::string uri;
    if (folder != nullptr && THUNARX_IS_FILE_INFO(folder)) {
        g_autofree gchar* text = thunarx_file_info_get_uri(THUNARX_FILE_INFO(folder));
        uri = text != nullptr ? text : "";
    }
    if (folder != nullptr) {
        g_object_unref(folder);
    }
    return uri;
}

/// The list of the folder on screen: an icon view or a tree view inside the window's current view.
GtkWidget* listView(GtkWidget* widget) {
    if (gtk_widget_get_mapped(widget) == FALSE) {
        return nullptr;
    }
    const GType standardView = g_type_from_name("ThunarStandardView");
    const bool isList = GTK_IS_TREE_VIEW(widget) || isOfType(widget, "ExoIconView");
    if (isList && standardView != G_TYPE_INVALID && gtk_widget_get_ancestor(widget, standardView) != nullptr) {
        return widget;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (const GList* child = children; child != nullptr && found == nullptr; child = child->next) {
            found = listView(GTK_WIDGET(child->data));
        }
        g_list_free(children);
    }
    return found;
}

/// The name by which two forms of one location compare equal.
std::string locationName(const char* uri) {
    GFile* file = g_file_new_for_uri(uri);
    g_autofree gchar* name = g_file_get_uri(file);
    g_object_unref(file);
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
        GObject* file = nullptr;
        gtk_tree_model_get(model, &row, fileColumn, &file, -1);
        if (file == nullptr) {
            continue;
        }
        g_autofree gchar* uri = thunarx_file_info_get_uri(THUNARX_FILE_INFO(file));
        g_object_unref(file);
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
    GtkTreeModel* model = nullptr;
    g_object_get(view, "model", &model, nullptr);
    if (model == nullptr) {
        return false;
    }
    const std::vector<GtkTreePath*> rows = rowsOf(model, uris);
    g_object_unref(model);
    if (rows.empty()) {
        return false;
    }
    if (GTK_IS_TREE_VIEW(view)) {
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), rows.front(), nullptr, FALSE);
        for (GtkTreePath* row : rows) {
            gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), row);
        }
    } else if (const IconViewCalls& calls = IconViewCalls::get(); calls.isComplete()) {
        calls.unselectAll(view);
        calls.setCursor(view, rows.front(), nullptr, FALSE);
        for (GtkTreePath* row : rows) {
            calls.selectPath(view, row);
        }
        calls.scrollToPath(view, rows.front(), FALSE, 0, 0);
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
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (const GList* window = windows; window != nullptr && found == nullptr; window = window->next) {
        auto* widget = GTK_WIDGET(window->data);
        if (isOfType(widget, "ThunarWindow") && gtk_widget_get_visible(widget) != FALSE &&
            isSameLocation(shownFolder(widget), folder)) {
            found = widget;
        }
    }
    g_list_free(windows);
    if (found == nullptr) {
        return false;
    }
    gtk_window_present(GTK_WINDOW(found));
    if (!select(found, uris)) {
        g_timeout_add(retryMilliseconds, trySelecting, new PendingSelection{GTK_WIDGET(g_object_ref(found)), uris});
    }
    return true;
}

void handleCall(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
                const gchar* /*interface*/, const gchar* method, GVariant* parameters,
                GDBusMethodInvocation* invocation, gpointer data) {
    std::vector<std::string> uris;
    if (std::string_view(method) == "ShowItems") {
        GVariantIter* items = nullptr;
        const gchar* startupId = nullptr;
        g_variant_get(parameters, "(as&s)", &items, &startupId);
        const gchar* uri = nullptr;
        while (g_variant_iter_next(items, "&s", &uri)) {
            uris.emplace_back(uri);
        }
        g_variant_iter_free(items);
    }
    // Every item in one folder, which a window shows.
    const bool isOneFolder = !uris.empty() && std::ranges::all_of(uris, [&](const std::string& uri) {
        return isSameLocation(folderOf(uri), folderOf(uris.front()));
    });
    if (isOneFolder && (*static_cast<Shower*>(data))(uris)) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.vellomarco.ParvexPro.RevealService.NotShown",
                                                   "No window shows the folder of the items.");
    }
}

void serve(const char* name, Shower shower) {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    const auto acquired = [](GDBusConnection* connection, const gchar* /*name*/, gpointer data) {
        static constexpr GDBusInterfaceVTable table{.method_call = handleCall};
        g_dbus_connection_register_object(connection, objectPath, node->interfaces[0], &table, data, nullptr, nullptr);
    };
    // The shower lives as long as the resident plug-in.
    g_bus_own_name(G_BUS_TYPE_SESSION, name, G_BUS_NAME_OWNER_FLAGS_NONE, acquired, nullptr, nullptr,
                   new Shower(std::move(shower)), nullptr);
}

} // namespace

void serveInFileManager() {
    serve(fileManagerName, showInFileManagerWindow);
}

} // namespace reveal_service

// Thunar looks the plug-in's entry points up by these C names.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" void thunar_extension_initialize(ThunarxProviderPlugin* plugin) {
    // Menu items and waiting threads point into this library.
    thunarx_provider_plugin_set_resident(plugin, TRUE);
    registerProvider(plugin);
    runGuarded([] {
        plugIn = new PlugIn;
        plugIn->followRegistry();
        const char* program = g_get_prgname();
        // The desktop offers no way to select an icon, so what is revealed there goes to the file manager.
        if (program != nullptr && std::string_view(program) == "thunar") {
            reveal_service::serveInFileManager();
        }
    });
}

extern "C" void thunar_extension_shutdown() {
    delete std::exchange(plugIn, nullptr);
}

extern "C" void thunar_extension_list_types(const GType** types, gint* count) {
    *types = &providerType;
    *count = 1;
}
// NOLINTEND(readability-identifier-naming)

} // namespace parvex::finder
