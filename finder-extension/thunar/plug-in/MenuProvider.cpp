#include "finder-extension/thunar/plug-in/MenuProvider.h"

#include "finder-extension/thunar/ExtensionHost.h"
#include "finder-extension/thunar/plug-in/Hosts.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/PlugInRegistry.h"
#include "platform/linux/core/UserFolders.h"

#include <algorithm>
#include <functional>
#include <map>

#include <fmt/format.h>
#include <glib-unix.h>

namespace parvex::finder {
namespace {

using Action = std::function<void()>;

constexpr auto themeIcons = std::to_array<std::pair<std::string_view, const char*>>({
    {"doc.text", "text-x-generic"},
    {"lock.doc", "security-high"},
    {"terminal", "utilities-terminal"},
    {"wrench.and.screwdriver", "applications-utilities"},
});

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

/// Nothing for a window of a program we do not know, which gets no items.
std::optional<Host> hostShowing(GtkWidget* window) {
    if (thunar_widgets::isWindow(window)) {
        return Host::fileManager;
    }
    const auto host = runningHost();
    return host == Host::desktop ? host : std::nullopt;
}

Path desktopFolder() {
    // What xfdesktop shows; GLib falls back to ~/Desktop.
    return Path(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
}

/// The items of the extensions that the registry has as enabled, each extension hosted as its program runs.
class ExtensionMenus {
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
            // thunarx declares no cleanups of its own types.
            g_autoptr(GObject) submenu = G_OBJECT(thunarx_menu_new());
            for (const Value& inner : *entries) {
                g_autoptr(GObject) innerItem = G_OBJECT(makeItem(inner, weakHost, menu));
                thunarx_menu_append_item(THUNARX_MENU(submenu), THUNARX_MENU_ITEM(innerItem));
            }
            thunarx_menu_item_set_menu(item, THUNARX_MENU(submenu));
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
        g_auto(GStrv) folders = nullptr;
        gint count = 0;
        gtk_icon_theme_get_search_path(theme, &folders, &count);
        gtk_icon_theme_set_search_path(theme, const_cast<const gchar**>(folders), count);
    }

    SystemCalls systemCalls_;
    FileSystem files_{systemCalls_};
    std::map<Path, std::shared_ptr<ExtensionHost>> hosts_; ///< by their program
    int itemCount_ = 0;
    int newImageCount_ = 0;
    std::optional<Path> imageFolder_;
};

/// Thunar makes and drops providers as it likes, so they hold nothing.
ExtensionMenus* menus = nullptr;

GList* fileMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* window, GList* files) {
    GList* items = nullptr;
    runGuarded([&] {
        const auto host = hostShowing(window);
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
                items = menus->menuItems(*host, "container", {}, selected.front());
            }
            return;
        }
        items = menus->menuItems(*host, "items", selected, Url::fromPath(folders.front(), Url::Kind::folder));
    });
    return items;
}

GList* folderMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* window, ThunarxFileInfo* folder) {
    GList* items = nullptr;
    runGuarded([&] {
        const auto host = hostShowing(window);
        if (const auto url = urlOf(folder); host && url) {
            items = menus->menuItems(*host, "container", {}, *url);
        }
    });
    return items;
}

void addMenuItems(ThunarxMenuProviderIface* table) {
    table->get_file_menu_items = fileMenuItems;
    table->get_folder_menu_items = folderMenuItems;
}

} // namespace

// The provider's type, as thunarx defines a type that a plug-in registers: THUNARX_DEFINE_TYPE_WITH_CODE, with its
// flags as C++ takes an enumeration.
// NOLINTBEGIN
struct ParvexMenuProvider {
    GObject parent;
};

struct ParvexMenuProviderClass {
    GObjectClass parent;
};

THUNARX_DEFINE_TYPE_EXTENDED(ParvexMenuProvider, parvex_menu_provider, G_TYPE_OBJECT, GTypeFlags(),
                             THUNARX_IMPLEMENT_INTERFACE(THUNARX_TYPE_MENU_PROVIDER, addMenuItems))

void parvex_menu_provider_class_init(ParvexMenuProviderClass* /*type*/) {}

void parvex_menu_provider_init(ParvexMenuProvider* /*provider*/) {}
// NOLINTEND

void startMenuProvider(ThunarxProviderPlugin* plugin) {
    parvex_menu_provider_register_type(plugin);
    runGuarded([] {
        menus = new ExtensionMenus;
        menus->followRegistry();
    });
}

void stopMenuProvider() {
    delete std::exchange(menus, nullptr);
}

const GType* menuProviderType() {
    return &parvex_menu_provider_type;
}

} // namespace parvex::finder
