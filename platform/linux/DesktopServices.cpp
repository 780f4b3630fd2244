#include "platform/linux/DesktopServices.h"

#include "platform/api/Permissions.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/SystemBus.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/unavailable/UnavailableDisplays.h"
#include "platform/linux/unavailable/UnavailableInput.h"
#include "platform/linux/unavailable/UnavailableKeys.h"
#include "platform/linux/unavailable/UnavailableWindows.h"
#include "platform/linux/x11/X11Desktop.h"
#include "platform/linux/x11/XcbXkb.h"
#include "platform/linux/xinput/XInputEvents.h"
#include "platform/linux/xinput/XInputHidDevices.h"

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/shape.h>
#include <xcb/xinput.h>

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
    UnavailableInputEvents inputEvents;
    UnavailableHidDevices hidDevices;
};

std::unique_ptr<HidDevices> makeHidDevices(X11Connection& connection, const FileSystem& files) {
    if (const auto xinput = XInput::open(connection)) {
        return std::make_unique<XInputHidDevices>(*xinput, files);
    }
    return std::make_unique<UnavailableHidDevices>();
}

struct X11DesktopWithInput : X11Desktop {
    X11DesktopWithInput(std::unique_ptr<X11Connection> opened, CoreServices& core, LinuxSystemEvents& events,
                        LinuxPower& power)
        : X11Desktop(std::move(opened), core.scheduler, core.files, std::bind_front(&LinuxSystemEvents::emit, &events),
                     std::bind_front(&LinuxPower::writeBacklight, &power)),
          inputEvents(core.scheduler, core.systemLog, core.bundle),
          ownedHidDevices(makeHidDevices(*connection, core.files)),
          sessionBus(core.scheduler) {
        // Xfce's window manager lets its keys go as soon as its settings store tells it of a change. Only the channels
        // that hold key bindings matter; the others change often, with every slider and panel.
        const BusObject settingsStore{"org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", BusObject::Start::never,
                                      BusObject::Bus::session};
        for (const char* channel : {"xfwm4", "xfce4-keyboard-shortcuts"}) {
            for (const char* change : {"PropertyChanged", "PropertyRemoved"}) {
                sessionBus.listen(settingsStore, change, [this] { hotKeys.desktopShortcutsChanged(); }, {channel});
            }
        }
    }

    XInputEvents inputEvents;
    std::unique_ptr<HidDevices> ownedHidDevices;
    HidDevices& hidDevices = *ownedHidDevices;
    SystemBus sessionBus;
};

template <class Desktop>
DesktopServices servicesOf(const std::shared_ptr<Desktop>& desktop, X11Connection* connection) {
    return {desktop->screens,
            desktop->applications,
            desktop->windows,
            desktop->windowList,
            desktop->hotKeys,
            desktop->keyState,
            desktop->overlays,
            desktop->displays,
            desktop->displayGamma,
            desktop->displayBacklight,
            desktop->ddcBus,
            desktop->inputEvents,
            desktop->hidDevices,
            connection,
            desktop};
}

} // namespace

DesktopServices makeDesktopServices(CoreServices& core, const Permissions& permissions, LinuxSystemEvents& events,
                                    LinuxPower& power) {
    auto connection = permissions.isGranted(Permission::accessibility) ? X11Connection::open(core.runLoop) : nullptr;
    if (!connection) {
        return servicesOf(std::make_shared<UnavailableDesktop>(), nullptr);
    }
    // What the parts below ask for first, which would otherwise wait for the server once each before the status
    // item can be shown.
    connection->prefetch({"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_CURRENT_DESKTOP",
                          "_NET_WORKAREA", "EDID", "ConnectorType", "Panel", "Device Product ID", "Device Node"},
                         {&xcb_randr_id, &xcb_res_id, &xcb_screensaver_id, &xcb_shape_id, &xcb_xkb_id, &xcb_input_id});
    auto desktop = std::make_shared<X11DesktopWithInput>(std::move(connection), core, events, power);
    return servicesOf(desktop, desktop->connection.get());
}

} // namespace parvex::platform
