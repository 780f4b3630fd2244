#include "platform/linux/xinput/KeyOutput.h"

#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/xinput/Xkb.h"

#include <algorithm>
#include <ranges>

#include <xcb/xtest.h>

namespace parvex::platform {
namespace {

struct Modifier {
    ModifierFlags flag;
    KeyCode keyCode;
    unsigned mask;
};

constexpr auto modifiersInPressOrder = std::to_array<Modifier>({
    {modifiers::control, 59, XCB_MOD_MASK_CONTROL},
    {modifiers::option, 58, XCB_MOD_MASK_1},
    {modifiers::shift, 56, XCB_MOD_MASK_SHIFT},
    {modifiers::command, 55, XCB_MOD_MASK_4},
});

} // namespace

KeyOutput::~KeyOutput() {
    for (std::size_t key = 0; key < sent_.size(); ++key) {
        if (sent_[key]) {
            send(static_cast<xcb_keycode_t>(key), Stroke::up);
        }
    }
}

void KeyOutput::setDevices(const std::vector<XInputDevice>& devices) {
    const auto xtest = std::ranges::find(devices, XInputDevice::Kind::xtestKeyboard, &XInputDevice::kind);
    xtestKeyboard_ = xtest != devices.end() ? std::optional(xtest->id) : std::nullopt;
    readModifiers(xcb_get_modifier_mapping(connection_.get()));
}

void KeyOutput::standInFor(DeviceID keyboard) {
    const auto modifierCookie = xcb_get_modifier_mapping(connection_.get());
    const auto keymapCookie = xcb_query_keymap(connection_.get());
    adoptLayout(keyboard);
    readModifiers(modifierCookie);
    if (const auto keymap = connection_.reply(xcb_query_keymap_reply, keymapCookie)) {
        for (std::size_t key = 0; key < typed_.size(); ++key) {
            if (!sent_[key]) {
                typed_[key] = (keymap->keys[key / 8] >> (key % 8) & 1) != 0;
            }
        }
    }
}

void KeyOutput::readModifiers(xcb_get_modifier_mapping_cookie_t cookie) {
    const auto mapping = connection_.reply(xcb_get_modifier_mapping_reply, cookie);
    if (!mapping) {
        return;
    }
    modifierMasks_.clear();
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
    for (int place = 0; place < xcb_get_modifier_mapping_keycodes_length(mapping.get()); ++place) {
        if (keys[place] != 0) {
            modifierMasks_[keys[place]] |= 1U << (place / mapping->keycodes_per_modifier);
        }
    }
}

// A layout from the system's configuration is given to real keyboards only, and XTest's stays American.
void KeyOutput::adoptLayout(DeviceID keyboard) {
    const xcb_atom_t layout = xkb::layoutOf(connection_, keyboard);
    if (!xtestKeyboard_ || layout == XCB_ATOM_NONE || layout == unloadableLayout_) {
        return;
    }
    const auto isAdopted = [&] { return xkb::layoutOf(connection_, *xtestKeyboard_) == layout; };
    if (!isAdopted()) {
        xkb::loadLayout(connection_, *xtestKeyboard_, layout);
        // Trying takes the server many milliseconds.
        unloadableLayout_ = isAdopted() ? unloadableLayout_ : layout;
    }
}

void KeyOutput::note(xcb_keycode_t key, Stroke stroke) {
    typed_[key] = stroke == Stroke::down;
    if (sent_[key]) {
        releaseUnlessHeld(key);
    }
}

void KeyOutput::relay(xcb_keycode_t key, Stroke stroke) {
    if (stroke == Stroke::up) {
        typed_.reset(key);
        releaseUnlessHeld(key);
        return;
    }
    if (!isModifier(key)) {
        liftModifiersOfChords();
    }
    press(key);
    typed_.set(key);
}

void KeyOutput::post(const InputEvent& event) {
    const auto key = keyFor(event.keyCode);
    if (!key || event.isAutorepeat) {
        return;
    }
    if (event.type == InputEvent::Type::keyDown) {
        pressChord(*key, event.flags);
    } else if (event.type == InputEvent::Type::keyUp) {
        releaseChord(*key);
    }
}

ModifierFlags KeyOutput::flags() const {
    ModifierFlags flags = 0;
    for (const auto& [key, mask] : modifierMasks_) {
        for (const Modifier& modifier : modifiersInPressOrder) {
            flags |= (typed_[key] || sent_[key]) && (mask & modifier.mask) != 0 ? modifier.flag : 0;
        }
    }
    return flags;
}

/// Where the user has moved a modifier to another key, it is that key.
std::optional<xcb_keycode_t> KeyOutput::keyFor(KeyCode keyCode) const {
    const auto code = x11FromKeyCode(keyCode);
    if (!code) {
        return std::nullopt;
    }
    const auto usualKey = static_cast<xcb_keycode_t>(*code);
    const auto modifier = std::ranges::find(modifiersInPressOrder, keyCode, &Modifier::keyCode);
    if (modifier == modifiersInPressOrder.end()) {
        return usualKey;
    }
    const auto serves = [&](const auto& entry) { return (entry.second & modifier->mask) != 0; };
    if (const auto usual = modifierMasks_.find(usualKey); usual != modifierMasks_.end() && serves(*usual)) {
        return usualKey;
    }
    const auto other = std::ranges::find_if(modifierMasks_, serves);
    return other != modifierMasks_.end() ? other->first : usualKey;
}

bool KeyOutput::isPosted(xcb_keycode_t key) const {
    return std::ranges::any_of(modifiersByPostedKey_, [key](const auto& chord) {
        return chord.first == key || std::ranges::count(chord.second, key) > 0;
    });
}

void KeyOutput::pressChord(xcb_keycode_t key, ModifierFlags flags) {
    std::vector<xcb_keycode_t> modifierKeys;
    if (!isModifier(key)) {
        liftModifiersOfChords();
    }
    for (const Modifier& modifier : modifiersInPressOrder) {
        const auto modifierKey = (flags & modifier.flag) != 0 ? keyFor(modifier.keyCode) : std::nullopt;
        if (modifierKey && modifierKey != key) {
            press(modifierKeys.emplace_back(*modifierKey));
        }
    }
    press(key);
    std::ranges::copy(modifierKeys, std::back_inserter(modifiersByPostedKey_[key]));
}

void KeyOutput::releaseChord(xcb_keycode_t key) {
    if (const auto chord = modifiersByPostedKey_.extract(key)) {
        releaseUnlessHeld(key);
        for (const xcb_keycode_t modifierKey : chord.mapped() | std::views::reverse) {
            releaseUnlessHeld(modifierKey);
        }
    }
}

/// They belong to their chord alone, not to the next key of someone who types fast.
void KeyOutput::liftModifiersOfChords() {
    for (auto& [key, modifierKeys] : modifiersByPostedKey_) {
        if (!isModifier(key)) {
            const auto lifted = std::exchange(modifierKeys, {});
            for (const xcb_keycode_t modifierKey : lifted | std::views::reverse) {
                releaseUnlessHeld(modifierKey);
            }
        }
    }
}

void KeyOutput::press(xcb_keycode_t key) {
    if (typed_[key] || sent_[key]) {
        if (isModifier(key)) {
            return;
        }
        // The server would ignore the press of a key that is down.
        send(key, Stroke::up);
    }
    send(key, Stroke::down);
}

/// XTest also releases a key that a real keyboard has pressed.
void KeyOutput::releaseUnlessHeld(xcb_keycode_t key) {
    if (!typed_[key] && !isPosted(key)) {
        send(key, Stroke::up);
    }
}

void KeyOutput::send(xcb_keycode_t key, Stroke stroke) {
    sent_[key] = stroke == Stroke::down;
    xcb_test_fake_input(connection_.get(), stroke == Stroke::down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

} // namespace parvex::platform
