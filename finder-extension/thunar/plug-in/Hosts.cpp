#include "finder-extension/thunar/plug-in/Hosts.h"

#include <exception>
#include <string>
#include <string_view>

namespace parvex::finder {

std::optional<Host> runningHost() {
    GApplication* application = g_application_get_default();
    const char* identifier = application != nullptr ? g_application_get_application_id(application) : nullptr;
    const std::string_view name = identifier != nullptr ? identifier : "";
    if (name == "org.xfce.Thunar") {
        return Host::fileManager;
    }
    if (name == "org.xfce.xfdesktop") {
        return Host::desktop;
    }
    return std::nullopt;
}

void runGuarded(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const std::exception&) {
        g_warning("file manager extension: an action failed");
    }
}

// A type that is not registered has no instances, and no widget lies inside one.
namespace thunar_widgets {

bool isWindow(gpointer object) {
    const GType type = g_type_from_name("ThunarWindow");
    return object != nullptr && type != G_TYPE_INVALID && G_TYPE_CHECK_INSTANCE_TYPE(object, type) != FALSE;
}

std::string shownFolder(GtkWidget* window) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(window), "current-directory") == nullptr) {
        return {};
    }
    g_autoptr(GObject) folder = nullptr;
    g_object_get(window, "current-directory", &folder, nullptr);
    g_autofree gchar* uri = folder != nullptr && THUNARX_IS_FILE_INFO(folder)
                                ? thunarx_file_info_get_uri(THUNARX_FILE_INFO(folder))
                                : nullptr;
    return uri != nullptr ? uri : "";
}

bool isInFolderView(GtkWidget* widget) {
    const GType type = g_type_from_name("ThunarStandardView");
    return type != G_TYPE_INVALID && gtk_widget_get_ancestor(widget, type) != nullptr;
}

} // namespace thunar_widgets

} // namespace parvex::finder
