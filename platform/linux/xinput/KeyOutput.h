#pragma once

#include "platform/api/InputEvents.h"
#include "platform/linux/xinput/XInput.h"

#include <bitset>

namespace parvex::platform {

enum class Stroke { down, up };

/// Types through XTest. A key stays down for as long as a finger or a posted event holds it, and no longer.
/// The server repeats a key that is down, so repeats are never sent.
class KeyOutput {
public:
    explicit KeyOutput(X11Connection& connection) : connection_(connection) {}
    KeyOutput(const KeyOutput&) = delete;
    KeyOutput& operator=(const KeyOutput&) = delete;
    ~KeyOutput();

    void setDevices(const std::vector<XInputDevice>& devices);
    /// Before typing in place of a keyboard: takes on its layout, and looks which keys are down.
    void standInFor(DeviceID keyboard);

    /// A stroke that applications have got from the keyboard itself.
    void note(xcb_keycode_t key, Stroke stroke);
    /// A stroke that was held back from them.
    void relay(xcb_keycode_t key, Stroke stroke);
    void post(const InputEvent& event);

    /// The modifiers that applications see held.
    [[nodiscard]] ModifierFlags flags() const;
    [[nodiscard]] bool isModifier(xcb_keycode_t key) const { return modifierMasks_.contains(key); }
    [[nodiscard]] bool holdsAnyKey() const { return sent_.any(); }

private:
    using Keys = std::bitset<256>;

    void readModifiers(xcb_get_modifier_mapping_cookie_t cookie);
    void adoptLayout(DeviceID keyboard);
    [[nodiscard]] std::optional<xcb_keycode_t> keyFor(KeyCode keyCode) const;
    [[nodiscard]] bool isPosted(xcb_keycode_t key) const;
    void pressChord(xcb_keycode_t key, ModifierFlags flags);
    void releaseChord(xcb_keycode_t key);
    void liftModifiersOfChords();
    void press(xcb_keycode_t key);
    void releaseUnlessHeld(xcb_keycode_t key);
    void send(xcb_keycode_t key, Stroke stroke);

    X11Connection& connection_;
    std::optional<DeviceID> xtestKeyboard_;
    xcb_atom_t unloadableLayout_ = XCB_ATOM_NONE;
    std::map<xcb_keycode_t, unsigned> modifierMasks_;
    Keys typed_; ///< held by a finger, and known to applications
    Keys sent_;  ///< down on the XTest keyboard
    std::map<xcb_keycode_t, std::vector<xcb_keycode_t>> modifiersByPostedKey_;
};

} // namespace parvex::platform
