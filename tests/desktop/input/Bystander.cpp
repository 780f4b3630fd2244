#include "tests/desktop/input/Bystander.h"

#include "platform/linux/x11/XcbXkb.h"
#include "platform/linux/xinput/Xkb.h"
#include "tests/support/WaitUntil.h"

namespace parvex::test {
namespace {

constexpr int x11KeyOffset = 8;
constexpr int wheelUp = 4;
constexpr int wheelDown = 5;
constexpr unsigned modifierBits = 0xFF;

} // namespace

Bystander::Bystander(const std::string& display) : connection_(platform::X11Connection::open(runLoop_, display)) {
    if (!connection_ || !platform::xkb::open(*connection_)) {
        throw std::runtime_error("No X server with XKB at " + display);
    }
    xcb_connection_t* server = connection_->get();
    // Otherwise every repeat comes with a release before it.
    constexpr std::uint32_t repeatFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    connection_->reply(xcb_xkb_per_client_flags_reply,
                       xcb_xkb_per_client_flags(server, XCB_XKB_ID_USE_CORE_KBD, repeatFlag, repeatFlag, 0, 0, 0));

    const xcb_window_t window = xcb_generate_id(server);
    const std::array<std::uint32_t, 2> attributes{1, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
    const xcb_screen_t& screen = connection_->screen();
    xcb_create_window(server, 0, window, screen.root, 0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      attributes.data());
    xcb_map_window(server, window);
    xcb_set_input_focus(server, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    observer_ = connection_->observeEvents(std::bind_front(&Bystander::record, this));
    catchUp();
}

void Bystander::record(const xcb_generic_event_t& event) {
    const int type = event.response_type;
    if (type < XCB_KEY_PRESS || type > XCB_BUTTON_RELEASE) {
        return;
    }
    const auto& input = reinterpret_cast<const xcb_key_press_event_t&>(event);
    const bool isKey = type <= XCB_KEY_RELEASE;
    const bool isPress = type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS;
    const int number = input.detail - (isKey ? x11KeyOffset : 0);
    if (!isKey && (number == wheelUp || number == wheelDown)) {
        notches_ += isPress ? (number == wheelDown ? 1 : -1) : 0;
    } else if (type == XCB_KEY_PRESS && !keysDown_.insert(number).second) {
        ++repeatCount_;
    } else {
        strokes_.push_back({type, number, isPress ? input.state & modifierBits : 0});
    }
    if (type == XCB_KEY_RELEASE) {
        keysDown_.erase(number);
    }
}

void Bystander::catchUp() {
    connection_->reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection_->get()));
    runLoop_.dispatch();
}

Bystander::Strokes Bystander::take(std::size_t count) {
    std::ignore = waitUntil([&] {
        catchUp();
        return strokes_.size() >= count;
    });
    return std::exchange(strokes_, {});
}

int Bystander::takeNotches(int count) {
    std::ignore = waitUntil([&] {
        catchUp();
        return std::abs(notches_) >= std::abs(count);
    });
    return std::exchange(notches_, 0);
}

int Bystander::repeatCount() {
    catchUp();
    return repeatCount_;
}

bool Bystander::isAnythingDown() {
    const auto keymap = connection_->reply(xcb_query_keymap_reply, xcb_query_keymap(connection_->get()));
    const auto pointer =
        connection_->reply(xcb_query_pointer_reply, xcb_query_pointer(connection_->get(), connection_->root()));
    return pointer->mask != 0 || std::ranges::any_of(keymap->keys, [](std::uint8_t bits) { return bits != 0; });
}

int Bystander::pointerX() {
    return connection_->reply(xcb_query_pointer_reply, xcb_query_pointer(connection_->get(), connection_->root()))
        ->root_x;
}

xcb_keysym_t Bystander::symbolOf(int key) {
    const auto mapping = connection_->reply(
        xcb_get_keyboard_mapping_reply,
        xcb_get_keyboard_mapping(connection_->get(), static_cast<xcb_keycode_t>(key + x11KeyOffset), 1));
    return *xcb_get_keyboard_mapping_keysyms(mapping.get());
}

std::ostream& operator<<(std::ostream& stream, const Bystander::Stroke& stroke) {
    constexpr std::array names{"down", "up", "buttonDown", "buttonUp"};
    return stream << fmt::format("{}({}, {})", names.at(static_cast<std::size_t>(stroke.type - XCB_KEY_PRESS)),
                                 stroke.number, stroke.modifiers);
}

} // namespace parvex::test
