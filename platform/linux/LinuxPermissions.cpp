#include "platform/linux/LinuxPermissions.h"

namespace parvex::platform {
namespace {

/// Its X server, if it has one, sees only the few applications that still use it.
bool isWaylandSession(const Processes& processes) {
    return processes.environmentVariable("XDG_SESSION_TYPE") == "wayland" ||
           !processes.environmentVariable("WAYLAND_DISPLAY").value_or("").empty();
}

} // namespace

LinuxPermissions::LinuxPermissions(std::string_view qtPlatformName, const Processes& processes)
    : isX11Desktop_(qtPlatformName == "xcb" && !isWaylandSession(processes)) {}

} // namespace parvex::platform
