#pragma once

#include "platform/api/Machine.h"

#include <memory>

namespace parvex::platform {

class CoreServices;
class LinuxPower;
class LinuxSystemEvents;
class X11Connection;

/// The services that only an X11 desktop can give.
struct DesktopServices {
    Screens& screens;
    Applications& applications;
    Windows& windows;
    WindowList& windowList;
    HotKeys& hotKeys;
    KeyState& keyState;
    Overlays& overlays;
    Displays& displays;
    DisplayGamma& displayGamma;
    DisplayBacklight& displayBacklight;
    DdcBus& ddcBus;
    InputEvents& inputEvents;
    HidDevices& hidDevices;
    /// The one that they share, for the others that need the server too; null where they are unavailable.
    X11Connection* connection;

    std::shared_ptr<void> owner;
};

/// Under Wayland, or without an X server, they all answer that they are unavailable.
[[nodiscard]] DesktopServices makeDesktopServices(CoreServices& core, const Permissions& permissions,
                                                  LinuxSystemEvents& events, LinuxPower& power);

} // namespace parvex::platform
