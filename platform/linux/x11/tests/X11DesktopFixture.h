#pragma once

#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "platform/linux/x11/X11Desktop.h"
#include "tests/desktop/DummyXorg.h"

namespace parvex::platform {

/// The services on a server of their own, with one output of 1280 by 800 and no window manager.
class X11DesktopFixture : public CoreServicesFixture {
protected:
    [[nodiscard]] bool runUntilAnnounced(SystemEvent event) {
        return runUntil([&] { return announced.erase(event) > 0; });
    }

    /// Handles every event that the server has sent so far.
    void catchUp() {
        x11.manager.settle();
        x11.connection->succeeded(xcb_no_operation_checked(x11.connection->get()));
        core.runLoop.dispatch();
        core.runLoop.dispatch();
    }

    test::DummyXorg server;
    std::set<SystemEvent> announced;
    X11Desktop x11{X11Connection::open(core.runLoop, server.display()), core.scheduler, core.files,
                   [this](SystemEvent event) { announced.insert(event); }, [](const auto&, auto) { return false; }};
};

} // namespace parvex::platform
