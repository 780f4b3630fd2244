// Preloaded into Thunar. It leads Thunar to the built plug-in, which otherwise only root could put where Thunar looks,
// and keeps a file of the menu items on screen: "x y title", one a line, and another of the windows' status lines. With
// PARVEX_THUNARX_MISMATCH set, its thunarx answers as one of another version would.

#include <string>
#include <string_view>

#include <dlfcn.h>
#include <fmt/format.h>
#include <gmodule.h>
#include <gtk/gtk.h>

namespace {

constexpr guint reportMilliseconds = 50;

std::string redirected(std::string_view path) {
    const std::string_view systemFolder = THUNAR_EXTENSIONS_FOLDER;
    return path.starts_with(systemFolder)
               ? g_getenv("PARVEX_THUNAR_PLUG_INS") + std::string(path.substr(systemFolder.size()))
               : std::string(path);
}

template <class Function>
Function* original(Function* /*ours*/, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void describe(GtkWidget* widget, gpointer report) {
    if (gtk_widget_get_mapped(widget) == FALSE) {
        return;
    }
    if (GTK_IS_LABEL(widget) && gtk_widget_get_ancestor(widget, GTK_TYPE_MENU) != nullptr) {
        GtkAllocation frame;
        gtk_widget_get_allocation(widget, &frame);
        gdk_window_get_root_coords(gtk_widget_get_window(widget), frame.x, frame.y, &frame.x, &frame.y);
        *static_cast<std::string*>(report) += fmt::format(
            "{} {} {}\n", frame.x + frame.width / 2, frame.y + frame.height / 2, gtk_label_get_text(GTK_LABEL(widget)));
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_foreach(GTK_CONTAINER(widget), describe, report);
    }
}

void describeStatus(GtkWidget* widget, gpointer report) {
    if (GTK_IS_LABEL(widget) && gtk_widget_get_ancestor(widget, GTK_TYPE_STATUSBAR) != nullptr) {
        *static_cast<std::string*>(report) += std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\n";
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_foreach(GTK_CONTAINER(widget), describeStatus, report);
    }
}

void write(const char* variable, const std::string& report) {
    if (const char* file = g_getenv(variable)) {
        g_file_set_contents_full(
            file, report.c_str(), -1,
            static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_ONLY_EXISTING),
            0600, nullptr);
    }
}

gboolean reportMenus(gpointer /*data*/) {
    std::string report;
    std::string statusLines;
    GList* windows = gtk_window_list_toplevels();
    for (const GList* window = windows; window != nullptr; window = window->next) {
        describe(GTK_WIDGET(window->data), &report);
        describeStatus(GTK_WIDGET(window->data), &statusLines);
    }
    g_list_free(windows);
    write("PARVEX_THUNAR_MENUS", report);
    write("PARVEX_THUNAR_STATUS", statusLines);
    return G_SOURCE_CONTINUE;
}

[[gnu::constructor]] void install() {
    g_unsetenv("LD_PRELOAD");
    g_timeout_add(reportMilliseconds, reportMenus, nullptr);
}

} // namespace

extern "C" GDir* g_dir_open(const gchar* path, guint flags, GError** error) {
    return original(g_dir_open, "g_dir_open")(redirected(path).c_str(), flags, error);
}

extern "C" gboolean g_file_test(const gchar* path, GFileTest test) {
    return original(g_file_test, "g_file_test")(redirected(path).c_str(), test);
}

extern "C" GModule* g_module_open(const gchar* path, GModuleFlags flags) {
    return original(g_module_open, "g_module_open")(path != nullptr ? redirected(path).c_str() : nullptr, flags);
}

extern "C" const gchar* thunarx_check_version(guint major, guint minor, guint micro) {
    if (g_getenv("PARVEX_THUNARX_MISMATCH") != nullptr) {
        return "Thunarx version mismatch";
    }
    return original(thunarx_check_version, "thunarx_check_version")(major, minor, micro);
}
