#include "platform/linux/x11/X11Desktop.h"

namespace parvex::platform {

X11Desktop::X11Desktop(std::unique_ptr<X11Connection> opened, Queue& mainQueue, const FileSystem& files,
                       const std::function<void(SystemEvent)>& announce, BacklightClass::Writer writeBacklight)
    : connection(std::move(opened)),
      outputs(*connection, mainQueue),
      applications(manager, announce),
      hotKeys(*connection, mainQueue),
      displays(outputs, announce),
      displayBacklight(outputs, BacklightClass(files, "/sys/class/backlight", std::move(writeBacklight))),
      ddcBus(outputs, files, "/sys/class/drm", openDdcDevice),
      // Qt tells of these too, but on its own connection, and so perhaps before `screens` knows.
      screenChanges_{
          outputs.observe([announce](DisplayChanges) { announce(SystemEvent::screenParametersDidChange); }),
          manager.observe("_NET_WORKAREA", [announce] { announce(SystemEvent::screenParametersDidChange); }),
      } {}

} // namespace parvex::platform
