#include "platform/linux/x11/X11HotKeys.h"

#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/x11/XcbXkb.h"

#include <algorithm>

namespace parvex::platform {
namespace {

constexpr auto modifierMasks = std::to_array<std::pair<ModifierFlags, std::uint16_t>>({
    {modifiers::shift, XCB_MOD_MASK_SHIFT},
    {modifiers::control, XCB_MOD_MASK_CONTROL},
    {modifiers::option, XCB_MOD_MASK_1},
    {modifiers::command, XCB_MOD_MASK_4},
});

constexpr std::uint16_t capsLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
/// A grab matches one exact state, so each of these needs its own.
constexpr auto lockStates = std::to_array<std::uint16_t>({0, capsLock, numLock, capsLock | numLock});

std::uint16_t maskOf(ModifierFlags flags) {
    std::uint16_t mask = 0;
    for (const auto& [flag, bit] : modifierMasks) {
        if ((flags & flag) != 0) {
            mask |= bit;
        }
    }
    return mask;
}

ModifierFlags flagsOf(std::uint16_t mask) {
    ModifierFlags flags = 0;
    for (const auto& [flag, bit] : modifierMasks) {
        flags |= (mask & bit) != 0 ? flag : 0;
    }
    return flags;
}

/// Otherwise a held key goes up and down again, just as if it were pressed anew.
void askForRepeatsWithoutReleases(X11Connection& connection) {
    constexpr auto flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    if (connection.extension(xcb_xkb_id)) {
        connection.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(connection.get(), 1, 0));
        connection.reply(xcb_xkb_per_client_flags_reply,
                         xcb_xkb_per_client_flags(connection.get(), XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0));
    }
}

} // namespace

X11HotKeys::X11HotKeys(X11Connection& connection, Queue& mainQueue)
    : connection_(connection),
      mainQueue_(mainQueue),
      events_(connection.observeEvents([this](const xcb_generic_event_t& event) {
          if (const auto* press = eventAs<xcb_key_press_event_t>(event, XCB_KEY_PRESS)) {
              keyWentDown(*press);
          } else if (const auto* release = eventAs<xcb_key_release_event_t>(event, XCB_KEY_RELEASE)) {
              keyWentUp(release->detail);
          } else if (eventAs<xcb_mapping_notify_event_t>(event, XCB_MAPPING_NOTIFY) != nullptr) {
              freed_.emit();
          }
      })) {
    askForRepeatsWithoutReleases(connection);
}

Subscription X11HotKeys::registerHotKey(KeyCode keyCode, ModifierFlags modifiers, HotKeyIdentifier identifier) {
    const auto key = x11FromKeyCode(keyCode);
    const Combination combination{static_cast<xcb_keycode_t>(key.value_or(0)), maskOf(modifiers)};
    if (!key || registrations_.contains(combination)) {
        return {};
    }
    if (!grab(combination)) {
        ungrab(combination);
        return {};
    }
    registrations_[combination] = identifier;
    return Subscription(lifetime_.guard([this, combination] {
        registrations_.erase(combination);
        ungrab(combination);
    }));
}

Subscription X11HotKeys::observePresses(std::function<void(const HotKeyIdentifier&)> handler) {
    return connection_.isLost() ? Subscription() : pressed_.subscribe(std::move(handler));
}

ModifierFlags X11HotKeys::heldModifiers() const {
    const auto pointer =
        connection_.reply(xcb_query_pointer_reply, xcb_query_pointer(connection_.get(), connection_.root()));
    return pointer ? flagsOf(pointer->mask) : 0;
}

bool X11HotKeys::isKeyDown(KeyCode keyCode) const {
    return pressedKeyCodes().contains(keyCode);
}

std::set<KeyCode> X11HotKeys::pressedKeyCodes() const {
    const auto keymap = connection_.reply(xcb_query_keymap_reply, xcb_query_keymap(connection_.get()));
    std::set<KeyCode> pressed;
    for (std::uint32_t key = 0; keymap && key < 8 * sizeof(keymap->keys); ++key) {
        const bool isDown = (keymap->keys[key / 8] >> key % 8 & 1) != 0;
        if (const auto keyCode = isDown ? keyCodeFromX11(key) : std::nullopt) {
            pressed.insert(*keyCode);
        }
    }
    return pressed;
}

bool X11HotKeys::grab(Combination combination) {
    std::array<xcb_void_cookie_t, lockStates.size()> cookies{};
    std::ranges::transform(lockStates, cookies.begin(), [&](std::uint16_t locks) {
        return xcb_grab_key_checked(connection_.get(), 0, connection_.root(), combination.mask | locks, combination.key,
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    });
    return std::ranges::count_if(cookies, [this](auto cookie) { return !connection_.succeeded(cookie); }) == 0;
}

void X11HotKeys::ungrab(Combination combination) {
    for (const std::uint16_t locks : lockStates) {
        xcb_ungrab_key(connection_.get(), combination.key, connection_.root(), combination.mask | locks);
    }
    connection_.flush();
}

void X11HotKeys::keyWentDown(const xcb_key_press_event_t& press) {
    if (std::ranges::count(heldKeys_, press.detail) > 0) {
        return;
    }
    heldKeys_.push_back(press.detail);
    if (const auto found = registrations_.find({press.detail, maskOf(flagsOf(press.state))});
        found != registrations_.end()) {
        // A handler may run a dialog, and the connection's events must not wait for that.
        mainQueue_.post(lifetime_.guard([this, identifier = found->second] { pressed_.emit(identifier); }));
    }
}

void X11HotKeys::keyWentUp(xcb_keycode_t key) {
    // The grab ends with its key, and we do not hear when the others go up.
    if (!heldKeys_.empty() && heldKeys_.front() == key) {
        heldKeys_.clear();
    } else {
        std::erase(heldKeys_, key);
    }
}

} // namespace parvex::platform
