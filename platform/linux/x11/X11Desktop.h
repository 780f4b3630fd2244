#pragma once

#include "platform/linux/x11/X11DdcBus.h"
#include "platform/linux/x11/X11DisplayBacklight.h"
#include "platform/linux/x11/X11DisplayGamma.h"
#include "platform/linux/x11/X11Displays.h"
#include "platform/linux/x11/X11HotKeys.h"
#include "platform/linux/x11/X11Overlays.h"
#include "platform/linux/x11/X11WindowList.h"
#include "platform/linux/x11/X11Windows.h"

namespace parvex::platform {

/// The services of the main thread that share one connection to the X server. A service may use those above it.
class X11Desktop {
public:
    /// `announce` must not call the event's observers at once.
    X11Desktop(std::unique_ptr<X11Connection> opened, Queue& mainQueue, const FileSystem& files,
               const std::function<void(SystemEvent)>& announce, BacklightClass::Writer writeBacklight);

    const std::unique_ptr<X11Connection> connection;
    WindowManager manager{*connection};
    Outputs outputs;
    X11Screens screens{outputs, manager};
    X11Applications applications;
    X11Windows windows{manager, screens, applications};
    X11WindowList windowList{manager, screens};
    X11HotKeys hotKeys;
    KeyState& keyState = hotKeys;
    X11Overlays overlays{*connection, screens};
    X11Displays displays;
    X11DisplayGamma displayGamma{outputs};
    X11DisplayBacklight displayBacklight;
    X11DdcBus ddcBus;

private:
    std::array<Subscription, 2> screenChanges_;
};

} // namespace parvex::platform
