#include "platform/linux/DesktopServices.h"

#include "platform/api/Permissions.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/unavailable/UnavailableDisplays.h"
#include "platform/linux/unavailable/UnavailableKeys.h"
#include "platform/linux/unavailable/UnavailableWindows.h"
#include "platform/linux/x11/X11Desktop.h"

namespace parvex::platform {
namespace {

struct UnavailableDesktop {
    UnavailableScreens screens;
    UnavailableApplications applications;
    UnavailableWindows windows;
    UnavailableWindowList windowList;
    UnavailableHotKeys hotKeys;
    UnavailableKeyState keyState;
    UnavailableOverlays overlays;
    UnavailableDisplays displays;
    UnavailableDisplayGamma displayGamma;
    UnavailableDisplayBacklight displayBacklight;
    UnavailableDdcBus ddcBus;
};

template <class Desktop>
DesktopServices servicesOf(const std::shared_ptr<Desktop>& desktop) {
    return {desktop->screens,      desktop->applications,     desktop->windows,  desktop->windowList,
            desktop->hotKeys,      desktop->keyState,         desktop->overlays, desktop->displays,
            desktop->displayGamma, desktop->displayBacklight, desktop->ddcBus,   desktop};
}

} // namespace

DesktopServices makeDesktopServices(CoreServices& core, const Permissions& permissions, LinuxSystemEvents& events,
                                    LinuxPower& power) {
    auto connection = permissions.isGranted(Permission::accessibility) ? X11Connection::open(core.runLoop) : nullptr;
    if (!connection) {
        return servicesOf(std::make_shared<UnavailableDesktop>());
    }
    return servicesOf(std::make_shared<X11Desktop>(std::move(connection), core.scheduler, core.files,
                                                   std::bind_front(&LinuxSystemEvents::emit, &events),
                                                   std::bind_front(&LinuxPower::writeBacklight, &power)));
}

} // namespace parvex::platform
