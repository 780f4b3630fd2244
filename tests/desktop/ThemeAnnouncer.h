#pragma once

#include "platform/linux/x11/X11Connection.h"
#include "platform/sim/SimulatedSystemLog.h"

namespace parvex::test {

/// A settings manager of the kind that Xfce runs: it owns the first screen's settings selection and publishes one
/// setting, the GTK theme's name.
class ThemeAnnouncer {
public:
    ThemeAnnouncer(const std::string& display, std::string_view themeName);

    void announce(std::string_view themeName);
    /// As when the manager quits.
    void withdraw();

private:
    platform::SimulatedSystemLog log_;
    platform::RunLoop runLoop_{log_};
    std::unique_ptr<platform::X11Connection> connection_;
    xcb_window_t window_ = 0;
    std::uint32_t serial_ = 0;
};

} // namespace parvex::test
