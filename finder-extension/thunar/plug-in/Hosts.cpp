#include "finder-extension/thunar/plug-in/Hosts.h"

#include <exception>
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

} // namespace parvex::finder
