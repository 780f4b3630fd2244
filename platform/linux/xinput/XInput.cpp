#include "platform/linux/xinput/XInput.h"

namespace parvex::platform {
namespace {

using Kind = XInputDevice::Kind;

constexpr std::uint16_t majorVersion = 2;
constexpr std::uint16_t minorVersion = 2;
constexpr std::uint32_t anyModifiers = XCB_INPUT_MODIFIER_MASK_ANY;

XInputDevice describe(const xcb_input_xi_device_info_t& info) {
    XInputDevice device{
        .id = info.deviceid,
        .name = {xcb_input_xi_device_info_name(&info), info.name_len},
        .isFloating = info.type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE,
    };
    // A floating device's type does not say what it is; its first axis does.
    for (auto each = xcb_input_xi_device_info_classes_iterator(&info); each.rem > 0;
         xcb_input_device_class_next(&each)) {
        if (each.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_BUTTON) {
            device.buttonCount = reinterpret_cast<const xcb_input_button_class_t*>(each.data)->num_buttons;
        } else if (each.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) {
            if (const auto* axis = reinterpret_cast<const xcb_input_valuator_class_t*>(each.data); axis->number == 0) {
                device.kind = axis->mode == XCB_INPUT_VALUATOR_MODE_RELATIVE ? Kind::mouse : Kind::absolutePointer;
            }
        }
    }
    if (device.name.ends_with(" XTEST keyboard")) {
        device.kind = Kind::xtestKeyboard;
    } else if (device.name.ends_with(" XTEST pointer")) {
        device.kind = Kind::xtestPointer;
    } else if (info.type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD) {
        device.kind = Kind::keyboard;
    }
    return device;
}

} // namespace

std::optional<XInput> XInput::open(X11Connection& connection) {
    const auto extension = connection.extension(xcb_input_id);
    if (!extension) {
        return std::nullopt;
    }
    const auto version = connection.reply(xcb_input_xi_query_version_reply,
                                          xcb_input_xi_query_version(connection.get(), majorVersion, minorVersion));
    if (!version || std::pair(version->major_version, version->minor_version) < std::pair(majorVersion, minorVersion)) {
        return std::nullopt;
    }
    return XInput(connection, extension->major_opcode);
}

std::vector<XInputDevice> XInput::devices() const {
    const auto list = connection_->reply(xcb_input_xi_query_device_reply,
                                         xcb_input_xi_query_device(connection_->get(), XCB_INPUT_DEVICE_ALL));
    std::vector<XInputDevice> devices;
    if (!list) {
        return devices;
    }
    for (auto each = xcb_input_xi_query_device_infos_iterator(list.get()); each.rem > 0;
         xcb_input_xi_device_info_next(&each)) {
        if (each.data->enabled != 0 && each.data->type != XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD &&
            each.data->type != XCB_INPUT_DEVICE_TYPE_MASTER_POINTER) {
            devices.push_back(describe(*each.data));
        }
    }
    return devices;
}

void XInput::selectEvents(DeviceID device, std::uint32_t mask) const {
    const struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection{{device, 1}, mask};
    xcb_input_xi_select_events(connection_->get(), connection_->root(), 1, &selection.head);
    connection_->flush();
}

Subscription XInput::observeEvents(EventHandler handler) const {
    return connection_->observeEvents([opcode = opcode_, handler = std::move(handler)](const xcb_generic_event_t& any) {
        const auto* event = eventAs<xcb_ge_generic_event_t>(any, XCB_GE_GENERIC);
        if (event != nullptr && event->extension == opcode) {
            handler(*event);
        }
    });
}

void XInput::grab(DeviceID device, std::uint32_t mask) const {
    const auto cookie =
        xcb_input_xi_grab_device(connection_->get(), connection_->root(), XCB_CURRENT_TIME, XCB_NONE, device,
                                 XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask);
    xcb_discard_reply(connection_->get(), cookie.sequence);
}

void XInput::ungrab(DeviceID device) const {
    const auto list =
        connection_->reply(xcb_input_xi_query_device_reply, xcb_input_xi_query_device(connection_->get(), device));
    if (list && list->num_infos == 1 && xcb_input_xi_query_device_infos_iterator(list.get()).data->enabled != 0) {
        xcb_input_xi_ungrab_device(connection_->get(), XCB_CURRENT_TIME, device);
    }
}

void XInput::updatePassiveGrabs(std::set<PassiveGrab>& current, std::set<PassiveGrab> wanted,
                                xcb_input_grab_type_t type, xcb_input_grab_mode_22_t mode, std::uint32_t mask) const {
    xcb_connection_t* server = connection_->get();
    for (const auto& [device, number] : current) {
        if (!wanted.contains({device, number})) {
            xcb_input_xi_passive_ungrab_device(server, connection_->root(), number, device, 1, type, &anyModifiers);
        }
    }
    for (const auto& [device, number] : wanted) {
        if (!current.contains({device, number})) {
            const auto cookie = xcb_input_xi_passive_grab_device(server, XCB_CURRENT_TIME, connection_->root(),
                                                                 XCB_NONE, number, device, 1, 1, type, mode,
                                                                 XCB_INPUT_GRAB_MODE_22_ASYNC, 0, &mask, &anyModifiers);
            xcb_discard_reply(server, cookie.sequence);
        }
    }
    current = std::move(wanted);
}

} // namespace parvex::platform
