#include "platform/linux/xinput/KeyboardRelay.h"

#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/xinput/Xkb.h"

#include <algorithm>

namespace parvex::platform {
namespace {

constexpr std::uint32_t grabMask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;

/// A stroke that goes its usual way can overtake one that is still with us, so the way changes only in a pause.
constexpr auto typingPause = 100ms;

bool isModifierKey(KeyCode keyCode) {
    constexpr KeyCode first = 54;
    constexpr KeyCode last = 63;
    return keyCode >= first && keyCode <= last;
}

} // namespace

void KeyboardRelay::update(const std::vector<XInputDevice>& devices, const TapClaims& claims) {
    keyboards_.clear();
    for (const XInputDevice& device : devices) {
        if (device.kind == XInputDevice::Kind::keyboard) {
            keyboards_.insert(device.id);
        }
    }
    std::set<Key> claimed;
    for (std::uint32_t key = 0; key <= std::numeric_limits<xcb_keycode_t>::max(); ++key) {
        if (const auto keyCode = keyCodeFromX11(key); keyCode && claims.covers({.keyCode = *keyCode})) {
            for (const DeviceID keyboard : keyboards_) {
                claimed.emplace(keyboard, key);
            }
        }
    }
    // Synchronous: however late we are, the strokes after a claimed one wait until we hold the keyboard.
    services_.xinput.updatePassiveGrabs(claimed_, std::move(claimed), XCB_INPUT_GRAB_TYPE_KEYCODE,
                                        XCB_INPUT_GRAB_MODE_22_SYNC, grabMask);
}

void KeyboardRelay::forget(DeviceID keyboard) {
    for (const auto& [key, verdict] : std::map(pressed_)) {
        if (key.first == keyboard) {
            release(key);
        }
    }
    if (held_.erase(keyboard) > 0) {
        services_.xinput.ungrab(keyboard);
    }
    releaseKeyboardsAfterPause();
}

void KeyboardRelay::watch(DeviceID keyboard, xcb_keycode_t key, Stroke stroke) {
    if (stroke == Stroke::down && claimed_.contains({keyboard, key})) {
        return;
    }
    if (stroke == Stroke::up && pressed_.contains({keyboard, key})) {
        // It was pressed just as the keyboard was let go.
        release({keyboard, key});
        releaseKeyboardsAfterPause();
        return;
    }
    services_.keys.note(key, stroke);
    if (const auto event = eventFor({keyboard, key}, stroke)) {
        services_.taps.tell(*event, keysDown_);
    }
}

void KeyboardRelay::handle(const xcb_input_key_press_event_t& event) {
    const Key key(event.deviceid, event.detail);
    if (event.event_type == XCB_INPUT_KEY_RELEASE) {
        release(key);
    } else {
        holdKeyboards(event.deviceid);
        if ((event.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0) {
            repeat(key);
        } else {
            press(key);
        }
    }
    if (services_.keys.isModifier(key.second)) {
        // A held keyboard goes on toggling its own Caps Lock, whatever becomes of the key.
        xkb::copyLocksTo(services_.xinput.connection(), event.deviceid);
    }
    releaseKeyboardsAfterPause();
}

bool KeyboardRelay::isClaimedKeyDown() const {
    return std::ranges::any_of(pressed_, [this](const auto& entry) { return claimed_.contains(entry.first); });
}

void KeyboardRelay::holdKeyboards(DeviceID first) {
    if (!held_.insert(first).second) {
        return;
    }
    services_.xinput.grab(first, grabMask);
    for (const DeviceID keyboard : keyboards_) {
        if (held_.insert(keyboard).second) {
            services_.xinput.grab(keyboard, grabMask);
        }
    }
    services_.keys.standInFor(first);
}

void KeyboardRelay::releaseKeyboardsAfterPause() {
    pause_.reset();
    if (!pressed_.empty() || held_.empty()) {
        return;
    }
    pause_ = services_.queue.after(typingPause, [this] {
        for (const DeviceID keyboard : std::exchange(held_, {})) {
            services_.xinput.ungrab(keyboard);
        }
        services_.finishStep();
    });
}

void KeyboardRelay::press(Key key) {
    const TapVerdict verdict = pressed_[key] = ask(eventFor(key, Stroke::down));
    if (verdict == TapVerdict::pass) {
        services_.keys.relay(key.second, Stroke::down);
    }
}

/// The server repeats a key that was passed on by itself, so the verdict changes nothing.
void KeyboardRelay::repeat(Key key) {
    if (auto event = eventFor(key, Stroke::down); event && event->type == InputEvent::Type::keyDown) {
        event->isAutorepeat = true;
        services_.taps.tell(*event, keysDown_);
    }
}

void KeyboardRelay::release(Key key) {
    const auto press = pressed_.extract(key);
    std::ignore = ask(eventFor(key, Stroke::up));
    if (!press || press.mapped() == TapVerdict::pass) {
        services_.keys.relay(key.second, Stroke::up);
    }
}

/// Nothing for a key that the product has no code for. Also notes the key as down or up.
std::optional<InputEvent> KeyboardRelay::eventFor(Key key, Stroke stroke) {
    using enum InputEvent::Type;
    const auto keyCode = keyCodeFromX11(key.second);
    if (!keyCode) {
        return std::nullopt;
    }
    keysDown_[*keyCode] = stroke == Stroke::down;
    const auto ordinaryType = stroke == Stroke::down ? keyDown : keyUp;
    return InputEvent{
        .type = isModifierKey(*keyCode) ? flagsChanged : ordinaryType,
        .keyCode = *keyCode,
        .flags = services_.keys.flags(),
        .senderID = key.first,
    };
}

TapVerdict KeyboardRelay::ask(std::optional<InputEvent> event) {
    const TapVerdict verdict = event ? services_.taps.ask(*event, keysDown_) : TapVerdict::pass;
    services_.sendPosted();
    return verdict;
}

} // namespace parvex::platform
