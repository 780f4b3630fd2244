// The X server keeps a key or button down after the client that pressed it has died. This program waits for the end
// of its input, which comes with the death of the application, and then lets go of them all.

#include "platform/linux/xinput/XTestLimits.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>
#include <xcb/xtest.h>

int main() {
    char ignored = 0;
    while (::read(STDIN_FILENO, &ignored, 1) < 0 && errno == EINTR) {
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        return EXIT_FAILURE;
    }
    // The server ignores the release of what is not down.
    const auto release = [&](std::uint8_t type, int first, int last) {
        for (int number = first; number <= last; ++number) {
            xcb_test_fake_input(connection, type, static_cast<std::uint8_t>(number), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                0);
        }
    };
    release(XCB_KEY_RELEASE, xcb_get_setup(connection)->min_keycode, xcb_get_setup(connection)->max_keycode);
    release(XCB_BUTTON_RELEASE, 1, parvex::platform::lastXTestButton);
    // It also drops the requests of a client that has left.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return EXIT_SUCCESS;
}
