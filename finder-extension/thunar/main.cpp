// The Thunar plug-in. It hosts the extensions that the registry has as enabled, and knows nothing of what they offer.

#include "finder-extension/thunar/ExtensionHost.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/PlugInRegistry.h"
#include "platform/linux/core/UserFolders.h"

#include <algorithm>
#include <map>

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

    [[nodiscard]] GList* menuItems(std::string_view kind, const std::vector<Url>& selected, const Url& targeted) {
        followRegistry();
        itemCount_ = 0;
        GList* items = nullptr;
        for (const auto& [program, host] : hosts_) {
            const ExtensionHost::Menu menu = host->menu(kind, selected, targeted);
            for (const Value& entry : menu.items) {
                items = g_list_append(items, makeItem(entry, host, menu.number));
            }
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

    /// A name in the theme or the path of a file; empty for none.
    [[nodiscard]] std::string iconName(const Value& entry) const {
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
        return image ? cachedImage(*image, *format == "svg" ? "svg" : "png") : Path();
    }

    /// Thunar takes no image from memory.
    [[nodiscard]] Path cachedImage(const Bytes& image, std::string_view extension) const {
        try {
            const Path folder = platform::userFolders(files_).caches / "parvex/menu-icons";
            Path file = folder / fmt::format("{:016x}.{}", fnv1aHash(image), extension);
            if (!files_.exists(file)) {
                files_.createFolders(folder);
                files_.rewriteInPlace(file, image);
            }
            return file;
        } catch (const FileError&) {
            return {};
        }
    }

    SystemCalls systemCalls_;
    FileSystem files_{systemCalls_};
    std::map<Path, std::shared_ptr<ExtensionHost>> hosts_; ///< by their program
    int itemCount_ = 0;
};

/// Thunar makes and drops providers as it likes, so they hold nothing.
PlugIn* plugIn = nullptr;
GType providerType = G_TYPE_INVALID;

GList* fileMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* /*window*/, GList* files) {
    GList* items = nullptr;
    runGuarded([&] {
        std::vector<Url> selected;
        for (const GList* file = files; file != nullptr; file = file->next) {
            if (auto url = urlOf(file->data)) {
                selected.push_back(*std::move(url));
            }
        }
        if (!selected.empty()) {
            const Path folder = parentFolder(selected.front().filePath().value());
            items = plugIn->menuItems("items", selected, Url::fromPath(folder, Url::Kind::folder));
        }
    });
    return items;
}

GList* folderMenuItems(ThunarxMenuProvider* /*provider*/, GtkWidget* /*window*/, ThunarxFileInfo* folder) {
    GList* items = nullptr;
    runGuarded([&] {
        if (const auto url = urlOf(folder)) {
            items = plugIn->menuItems("container", {}, *url);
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

// Thunar looks the plug-in's entry points up by these C names.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" void thunar_extension_initialize(ThunarxProviderPlugin* plugin) {
    // Menu items and waiting threads point into this library.
    thunarx_provider_plugin_set_resident(plugin, TRUE);
    registerProvider(plugin);
    runGuarded([] {
        plugIn = new PlugIn;
        plugIn->followRegistry();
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
