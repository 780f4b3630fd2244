#pragma once

#include "platform/linux/x11/X11Connection.h"

#include <xcb/xinput.h>

namespace parvex::platform {

using DeviceID = xcb_input_device_id_t;

/// A keyboard or pointing device that is switched on. The server's master devices are none.
struct XInputDevice {
    enum class Kind {
        keyboard,
        mouse,           ///< moves the pointer by distances, as touchpads do too
        absolutePointer, ///< a tablet or a touch screen
        xtestKeyboard,
        xtestPointer,
    };

    DeviceID id = 0;
    std::string name;
    Kind kind = Kind::keyboard;
    int buttonCount = 0;
    /// Cut off from the desktop, by the user or for as long as some client has grabbed it.
    bool isFloating = false;
};

/// The XInput 2 extension of one connection.
class XInput {
public:
    using EventHandler = std::function<void(const xcb_ge_generic_event_t&)>;

    /// Of `XIPassiveGrabDevice`: a key or a button, by the server's number, on one device.
    using PassiveGrab = std::pair<DeviceID, std::uint8_t>;

    /// Nothing when the server lacks version 2.2.
    [[nodiscard]] static std::optional<XInput> open(X11Connection& connection);

    [[nodiscard]] X11Connection& connection() const { return *connection_; }
    [[nodiscard]] std::vector<XInputDevice> devices() const;

    /// Replaces what this connection hears of that device, or of `XCB_INPUT_DEVICE_ALL` or `..._ALL_MASTER`.
    void selectEvents(DeviceID device, std::uint32_t mask) const;
    Subscription observeEvents(EventHandler handler) const;

    /// From now on the device's events come to us and to nobody else. One that another client has is left to it.
    void grab(DeviceID device, std::uint32_t mask) const;
    /// Leaves a device that is switched off, as all are while another console is shown: Xorg 21.1 would crash.
    /// Its grab is still there when it comes back.
    void ungrab(DeviceID device) const;
    /// Adds and removes passive grabs, under any modifiers, until `current` is `wanted`.
    void updatePassiveGrabs(std::set<PassiveGrab>& current, std::set<PassiveGrab> wanted, xcb_input_grab_type_t type,
                            xcb_input_grab_mode_22_t mode, std::uint32_t mask) const;

private:
    XInput(X11Connection& connection, std::uint8_t opcode) : connection_(&connection), opcode_(opcode) {}

    X11Connection* connection_;
    std::uint8_t opcode_;
};

} // namespace parvex::platform
