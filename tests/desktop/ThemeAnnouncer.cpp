#include "tests/desktop/ThemeAnnouncer.h"

namespace parvex::test {

ThemeAnnouncer::ThemeAnnouncer(const std::string& display, std::string_view themeName) {
    connection_ = platform::X11Connection::open(runLoop_, display);
    xcb_connection_t* x = connection_->get();
    window_ = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window_, connection_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    announce(themeName);
    const xcb_atom_t selection = connection_->atom("_XSETTINGS_S0");
    xcb_set_selection_owner(x, window_, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = connection_->root();
    message.type = connection_->atom("MANAGER");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = selection;
    message.data.data32[2] = window_;
    xcb_send_event(x, 0, connection_->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
    connection_->flush();
}

void ThemeAnnouncer::announce(std::string_view themeName) {
    const std::string name = "Net/ThemeName";
    std::string bytes;
    const auto number = [&](std::uint32_t value, int size) {
        for (int index = 0; index < size; ++index) {
            bytes += static_cast<char>(value >> (8 * index));
        }
    };
    const auto padded = [&](std::string_view text) {
        bytes += text;
        bytes.append((4 - text.size() % 4) % 4, '\0');
    };
    number(0, 4); // least significant byte first
    number(++serial_, 4);
    number(1, 4);
    number(1, 2); // a text
    number(static_cast<std::uint32_t>(name.size()), 2);
    padded(name);
    number(serial_, 4);
    number(static_cast<std::uint32_t>(themeName.size()), 4);
    padded(themeName);
    const xcb_atom_t property = connection_->atom("_XSETTINGS_SETTINGS");
    xcb_change_property(connection_->get(), XCB_PROP_MODE_REPLACE, window_, property, property, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
    connection_->flush();
}

void ThemeAnnouncer::withdraw() {
    xcb_destroy_window(connection_->get(), window_);
    connection_->flush();
}

} // namespace parvex::test
