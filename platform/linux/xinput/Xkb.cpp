#include "platform/linux/xinput/Xkb.h"

#include "platform/linux/x11/XcbXkb.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace parvex::platform::xkb {

static_assert(masterKeyboard == XCB_XKB_ID_USE_CORE_KBD);

bool open(X11Connection& connection) {
    if (!connection.extension(xcb_xkb_id)) {
        return false;
    }
    const auto version =
        connection.reply(xcb_xkb_use_extension_reply,
                         xcb_xkb_use_extension(connection.get(), XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION));
    return version && version->supported != 0;
}

xcb_atom_t layoutOf(X11Connection& connection, DeviceID keyboard) {
    const auto names = connection.reply(xcb_xkb_get_names_reply,
                                        xcb_xkb_get_names(connection.get(), keyboard, XCB_XKB_NAME_DETAIL_SYMBOLS));
    if (!names || names->length == 0) {
        return XCB_ATOM_NONE;
    }
    return *static_cast<const xcb_atom_t*>(xcb_xkb_get_names_value_list(names.get()));
}

void loadLayout(X11Connection& connection, DeviceID keyboard, xcb_atom_t layout) {
    const auto name = connection.reply(xcb_get_atom_name_reply, xcb_get_atom_name(connection.get(), layout));
    if (!name || name->name_len > std::numeric_limits<std::uint8_t>::max()) {
        return;
    }
    // xcb's own function leaves out the names: of the keymap, key codes, types, compatibility, symbols and geometry.
    constexpr std::string_view unchanged = "%";
    const std::string_view symbols(xcb_get_atom_name_name(name.get()), name->name_len);
    std::string names;
    for (const std::string_view each : {std::string_view(), unchanged, unchanged, unchanged, symbols, unchanged}) {
        names += static_cast<char>(each.size());
        names += each;
    }
    names.resize((names.size() + 3) / 4 * 4);

    constexpr std::uint16_t needed = XCB_XKB_GBN_DETAIL_TYPES | XCB_XKB_GBN_DETAIL_COMPAT_MAP |
                                     XCB_XKB_GBN_DETAIL_CLIENT_SYMBOLS | XCB_XKB_GBN_DETAIL_SERVER_SYMBOLS |
                                     XCB_XKB_GBN_DETAIL_KEY_NAMES;
    xcb_xkb_get_kbd_by_name_request_t head{.deviceSpec = keyboard, .need = needed, .want = needed, .load = 1};
    // xcb keeps the first two places for itself.
    std::array<iovec, 4> parts{{{}, {}, {&head, sizeof head}, {names.data(), names.size()}}};
    const xcb_protocol_request_t request{.count = 2, .ext = &xcb_xkb_id, .opcode = XCB_XKB_GET_KBD_BY_NAME};
    xcb_discard_reply(connection.get(), xcb_send_request(connection.get(), 0, &parts[2], &request));
}

void copyLocksTo(X11Connection& connection, DeviceID keyboard) {
    constexpr std::uint8_t everyModifier = 0xFF;
    if (const auto state =
            connection.reply(xcb_xkb_get_state_reply, xcb_xkb_get_state(connection.get(), masterKeyboard))) {
        xcb_xkb_latch_lock_state(connection.get(), keyboard, everyModifier, state->lockedMods, 1, state->lockedGroup, 0,
                                 0, 0);
    }
}

} // namespace parvex::platform::xkb
